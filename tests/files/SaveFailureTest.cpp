// Saving must never leave a damaged or half-written score behind: when the file system refuses,
// the user is told, the file saved earlier is still whole, and no temporary file remains.
#include "files/ChosenFileName.h"
#include "files/ScoreFileFlow.h"
#include "score/PitchGrid.h"
#include "score/ScoreDocument.h"
#include "support/FileFlowFakes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <sys/mount.h>
#include <sys/resource.h>
#include <utility>

using namespace orvante;
using orvante::testing::RecordingFileHost;
using orvante::testing::ScriptedPrompt;
using Mode = ScoreFileFlow::Mode;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// Puts the folder's file system into a failing state after the earlier file was saved; returns
// "" when it did, or why the case cannot run here. undo, when set, ends the state again.
using Breaker = std::function<std::string(const QString& folder, std::function<void()>& undo)>;

struct FailureCase {
    const char* name;
    bool ownTmpfs; // the folder is a small tmpfs of its own (skipped where mounting is refused)
    Breaker breakIt;
    const char* target; // the name saved to, in the folder
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

std::string remountReadOnly(const QString& folder, std::function<void()>&) {
    const QByteArray where = QFile::encodeName(folder);
    if (::mount("tmpfs", where.constData(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        return "remounting read-only is not permitted here";
    }
    return {};
}

std::string fillUp(const QString& folder, std::function<void()>&) {
    QFile filler(folder + QStringLiteral("/filler"));
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return "cannot create the filler";
    }
    const QByteArray block(512, 'f');
    while (filler.write(block) == block.size()) {
    }
    return {};
}

class SaveFailureTest : public ::testing::TestWithParam<FailureCase> {
protected:
    void TearDown() override {
        if (m_undo) {
            m_undo();
        }
        if (m_mounted) {
            ::umount2(QFile::encodeName(m_dir.path()).constData(), MNT_DETACH);
        }
    }

    // A score big enough that neither the full file system nor the size limit can take it.
    void fillScore(ScoreDocument& doc, int columns, int voiceRow) {
        doc.score().AddColumns(columns - doc.score().NoteCount());
        doc.Text4().setText(QString::number(columns));
        for (int c = 1; c <= columns; ++c) {
            doc.score().setHeadTop(1 + c % 4, c, PitchGrid::HeadTopOf(voiceRow));
        }
    }

    QTemporaryDir m_dir;
    bool m_mounted = false;
    std::function<void()> m_undo;
};

TEST_P(SaveFailureTest, TheUserIsToldAndTheEarlierFileStaysWhole) {
    const FailureCase& fc = GetParam();
    const QString folder = m_dir.path();
    if (fc.ownTmpfs) {
        if (::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=16k") != 0) {
            GTEST_SKIP() << "mounting a tmpfs is not permitted here";
        }
        m_mounted = true;
    }
    ScoreDocument doc;
    RecordingFileHost host;
    ScriptedPrompt prompt;
    prompt.answer = true; // yes, overwrite
    ChosenFileName chosen;
    ScoreFileFlow flow(doc, host, prompt, chosen);

    // The earlier file, saved while all is well.
    const QString target = folder + QLatin1Char('/') + QString::fromLatin1(fc.target);
    doc.score().setHeadTop(2, 3, PitchGrid::HeadTopOf(6));
    flow.captureScoreLines();
    flow.accept(Mode::SaveAs, target);
    ASSERT_TRUE(prompt.told.isEmpty()) << prompt.told.join(QLatin1Char('\n')).toStdString();
    const QByteArray earlier = readAll(target);
    ASSERT_EQ(earlier, ScoreFileBytes(flow.scoreLines()));

    if (const std::string why = fc.breakIt(folder, m_undo); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const QStringList before = entries(folder);

    fillScore(doc, 999, 4); // about 20 KB
    flow.captureScoreLines();
    flow.accept(Mode::SaveAs, target);
    if (m_undo) {
        std::exchange(m_undo, nullptr)();
    }

    ASSERT_EQ(prompt.told.size(), 1);
    EXPECT_TRUE(prompt.told.front().startsWith(QStringLiteral("The score could not be saved as")))
        << prompt.told.front().toStdString();
    EXPECT_TRUE(prompt.told.front().contains(target));
    EXPECT_EQ(prompt.lastIcon, UserPrompt::Icon::Warning);
    EXPECT_EQ(readAll(target), earlier);
    EXPECT_EQ(entries(folder), before);
}

// Limits the size of files this process writes; a write past it fails with EFBIG instead of
// ending the process.
std::string limitFileSize(const QString&, std::function<void()>& undo) {
    rlimit saved{};
    if (::getrlimit(RLIMIT_FSIZE, &saved) != 0) {
        return "cannot read the file size limit";
    }
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096;
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) {
        std::signal(SIGXFSZ, oldHandler);
        return "cannot limit the file size";
    }
    undo = [saved, oldHandler] {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
    };
    return {};
}

const FailureCase kCases[] = {
    {"ReadOnlyFileSystem", true, remountReadOnly, "tune.sng"},
    {"FullFileSystem", true, fillUp, "tune.sng"},
    {"FileSizeLimit", false, limitFileSize, "tune.sng"},
};

std::string caseName(const ::testing::TestParamInfo<FailureCase>& param) {
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Files, SaveFailureTest, ::testing::ValuesIn(kCases), caseName);

TEST(SaveFailure, PlacesThatCannotHoldTheFileAreReported) {
    QTemporaryDir dir;
    const QString plain = dir.filePath(QStringLiteral("plain"));
    QFile file(plain);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString folder = dir.filePath(QStringLiteral("folder.sng"));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QStringList listed{QStringLiteral("folder.sng"), QStringLiteral("plain")};
    for (const QString& target :
         {plain + QStringLiteral("/tune.sng"), QStringLiteral("/proc/tune.sng"), folder}) {
        SCOPED_TRACE(target.toStdString());
        ScoreDocument doc;
        RecordingFileHost host;
        ScriptedPrompt prompt;
        ChosenFileName chosen;
        ScoreFileFlow flow(doc, host, prompt, chosen);
        flow.captureScoreLines();
        flow.accept(Mode::SaveAs, target);
        ASSERT_EQ(prompt.told.size(), 1);
        EXPECT_TRUE(prompt.told.front().contains(QStringLiteral("could not be saved")));
        EXPECT_TRUE(prompt.asked.isEmpty()); // no overwrite question for a folder
        EXPECT_EQ(entries(dir.path()), listed);
        EXPECT_TRUE(entries(folder).isEmpty());
    }
}

} // namespace

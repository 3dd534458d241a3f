/*
 * Drives ScoreFileFlow as the Open and Save As dialogs would, with real files in a temporary
 * folder and fakes for the host window and the prompt. An Open goes from the text of the path box
 * to a real file name, then to a score load or just a name for playing, and the fakes record what
 * the user would see. A Save As has two steps: captureScoreLines takes the score when the command
 * is chosen, and accept later checks the name, asks about overwriting and writes those captured
 * lines. The tests compare the bytes on disk, the folder's entries, the recorded messages and the
 * score itself.
 */
#include "files/ScoreFileFlow.h"

#include "files/ChosenFileName.h"
#include "score/PitchGrid.h"
#include "score/ScoreDocument.h"
#include "support/FileFlowFakes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace orvante;
using orvante::testing::RecordingFileHost;
using orvante::testing::ScriptedPrompt;
using Kind = FileFlowHost::FileKind;
using Mode = ScoreFileFlow::Mode;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    // The marker text keeps a missing file distinct from an empty one when contents are compared.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // An ASSERT returns only from the function it stands in, so a failure here is recorded but the
    // calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

class ScoreFileFlowTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QStringList entries() const {
        // Hidden entries are listed too, so a leftover temporary file with a leading dot would
        // also be noticed.
        return QDir(m_dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // A score file whose column 2 has voice 3 on row 5 and beat 7.
    QByteArray scoreFileWithANote() const {
        ScoreDocument other;
        other.score().setHeadTop(3, 2, PitchGrid::HeadTopOf(5));
        other.score().setBeatText(1, 2, QStringLiteral("7"));
        return ScoreFileBytes(BuildScoreLines(other));
    }
    // Checks the selection as well as the notes, because loading even a score full of rests moves
    // the last column: a start-up file would turn 36 into 38.
    bool scoreUntouched() const {
        for (int v = 1; v <= Score::kVoices; ++v) {
            for (int c = 1; c <= m_doc.score().NoteCount(); ++c) {
                if (!m_doc.score().isRest(v, c) ||
                    m_doc.score().beatText(c) != Score::defaultBeatText()) {
                    return false;
                }
            }
        }
        return m_doc.score().NoteCount() == Score::kInitialNoteCount &&
               m_doc.Text4().text() == QStringLiteral("36");
    }
    // Capture has to come before accept, since accept writes the lines held by the flow and not
    // the current state of the document.
    void save(const QString& pathBox) {
        m_flow.captureScoreLines();
        m_flow.accept(Mode::SaveAs, pathBox);
    }

    QTemporaryDir m_dir;
    ScoreDocument m_doc;
    RecordingFileHost m_host;
    ScriptedPrompt m_prompt;
    ChosenFileName m_chosen;
    // Declared last because it is built from the four members above, which must be constructed
    // before it and outlive it.
    ScoreFileFlow m_flow{m_doc, m_host, m_prompt, m_chosen};
};

TEST_F(ScoreFileFlowTest, OkWithOnlyTheFolderNamesItInCapitalsAsWaveAndLoadsNothing) {
    const QString folder = m_dir.path() + QLatin1Char('/');
    m_flow.accept(Mode::Open, folder);
    EXPECT_EQ(m_host.text5, folder.toUpper());
    EXPECT_EQ(m_host.kind, Kind::Wave);
    EXPECT_EQ(m_host.lockSelections, 1);
    EXPECT_TRUE(scoreUntouched());
    EXPECT_TRUE(m_prompt.told.isEmpty());
}

TEST_F(ScoreFileFlowTest, ScoreNamesInAnyCaseLoadUnderTheirRealName) {
    for (const char* name : {"tune.sng", "tune.Sng", "TUNE.SNG", "Tune.sNG"}) {
        SCOPED_TRACE(name);
        // A new folder for each name, because the four names differ only in case and would
        // otherwise be rival matches for the same typed text.
        QTemporaryDir dir;
        const QString real = dir.filePath(QString::fromLatin1(name));
        writeBytes(real, scoreFileWithANote());
        // As the dialog leaves it after a click on the file (upper-cased, with the pick), and
        // as typed in small letters without a pick.
        for (const QString& typed : {real.toUpper(), real.toLower()}) {
            ScoreDocument doc;
            RecordingFileHost host;
            ChosenFileName chosen;
            ScoreFileFlow flow(doc, host, m_prompt, chosen);
            // The whole path changes case, folders included, and has blanks around it, so the flow
            // must trim it and find the real file by itself when no pick is given. LoadScoreFile
            // alone refuses an ending such as Sng; the flow accepts it.
            flow.accept(Mode::Open, QStringLiteral("  ") + typed + QStringLiteral(" "),
                        typed == real.toUpper() ? real : QString());
            EXPECT_EQ(host.text5, real.toUpper());
            EXPECT_EQ(host.kind, Kind::Score);
            EXPECT_EQ(doc.score().headTop(3, 2), PitchGrid::HeadTopOf(5));
            EXPECT_EQ(doc.score().beatText(2), QStringLiteral("7"));
            EXPECT_EQ(chosen.realFor(host.text5), real);
        }
    }
    EXPECT_TRUE(m_prompt.told.isEmpty()) << m_prompt.told.join(QLatin1Char('\n')).toStdString();
}

TEST_F(ScoreFileFlowTest, WaveAndMidiNamesOnlyNameTheFileForPlay) {
    m_doc.score().setHeadTop(1, 1, PitchGrid::HeadTopOf(3));
    // The last ending decides, so d.sng.wav counts as a wave name in spite of the sng inside it.
    for (const char* name : {"a.wav", "b.mid", "C.Wav", "d.sng.wav"}) {
        SCOPED_TRACE(name);
        const QString real = path(QString::fromLatin1(name));
        writeBytes(real, scoreFileWithANote()); // even a score's content is not loaded
        m_flow.accept(Mode::Open, real);
        EXPECT_EQ(m_host.text5, real.toUpper());
        EXPECT_EQ(m_host.kind, Kind::Wave);
        EXPECT_EQ(m_chosen.realFor(m_host.text5), real);
        EXPECT_EQ(m_doc.score().headTop(1, 1), PitchGrid::HeadTopOf(3));
        // The file's content has a note in voice 3 at column 2, so a rest here shows that the
        // content was not applied.
        EXPECT_TRUE(m_doc.score().isRest(3, 2));
    }
    EXPECT_TRUE(m_prompt.told.isEmpty());
}

TEST_F(ScoreFileFlowTest, AScoreFileThatCannotBeReadLeavesTheScoreAndTellsTheUser) {
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("folder.sng")));
    // A pipe would block the window until something writes into it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("pipe.sng"))).constData(), 0600), 0);
    for (const QString& name :
         {path(QStringLiteral("missing.sng")), path(QStringLiteral("folder.sng")),
          path(QStringLiteral("pipe.sng"))}) {
        SCOPED_TRACE(name.toStdString());
        // The fake keeps its messages between calls; clearing them lets the size check below count
        // this round alone.
        m_prompt.told.clear();
        m_flow.accept(Mode::Open, name);
        EXPECT_EQ(m_host.kind, Kind::Score);
        EXPECT_TRUE(scoreUntouched());
        ASSERT_EQ(m_prompt.told.size(), 1);
        EXPECT_TRUE(m_prompt.told.front().contains(QStringLiteral("could not be read")));
        EXPECT_TRUE(m_prompt.told.front().contains(name));
    }
}

TEST_F(ScoreFileFlowTest, SaveAsWithoutTheScoreEndingIsRefusedAndWritesNothing) {
    // The ending must be the last part of the name and complete, so tune.sng.bak and tune.sn both
    // fail. The empty name leaves just the folder path.
    for (const char* name : {"tune", "tune.txt", "tune.sng.bak", "tune.sn", ""}) {
        SCOPED_TRACE(name);
        m_prompt.told.clear();
        save(path(QString::fromLatin1(name)));
        ASSERT_EQ(m_prompt.told.size(), 1);
        EXPECT_EQ(m_prompt.told.front(),
                  QStringLiteral("You must enter a valid file name with an \"SNG\" extention."));
        EXPECT_TRUE(entries().isEmpty()) << entries().join(QLatin1Char(' ')).toStdString();
    }
}

TEST_F(ScoreFileFlowTest, AnExistingScoreIsOverwrittenOnlyAfterYes) {
    // This content has a note that the fixture's own score lacks, so the bytes show whether the
    // file was kept or replaced. It is also longer than ten bytes, which is what makes the
    // question appear.
    const QByteArray earlier = scoreFileWithANote();
    for (const bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        const QString target = path(QStringLiteral("old.sng"));
        writeBytes(target, earlier);
        m_prompt.answer = yes;
        m_prompt.asked.clear();
        save(target);
        ASSERT_EQ(m_prompt.asked.size(), 1);
        EXPECT_EQ(
            m_prompt.asked.front(),
            QStringLiteral("This file name is already in use. Do you want to overwrite the file?"));
        EXPECT_EQ(m_prompt.askedTitles.front(), QStringLiteral("File name in use"));
        EXPECT_EQ(readAll(target), yes ? ScoreFileBytes(m_flow.scoreLines()) : earlier);
        // A single entry means that neither answer leaves a second file beside the target.
        EXPECT_EQ(entries(), QStringList{QStringLiteral("old.sng")});
    }
}

TEST_F(ScoreFileFlowTest, FilesOfTenBytesOrFewerAreReplacedWithoutAQuestion) {
    // With No as the answer, a file that triggers the question keeps its bytes, while one that
    // does not is replaced anyway. The limit lies between 10 and 11 bytes.
    m_prompt.answer = false;
    struct Case {
        int size;
        bool asked;
    };
    for (const Case c : {Case{0, false}, Case{10, false}, Case{11, true}}) {
        SCOPED_TRACE(c.size);
        const QString target = path(QStringLiteral("small.sng"));
        writeBytes(target, QByteArray(c.size, 'x'));
        m_prompt.asked.clear();
        save(target);
        EXPECT_EQ(m_prompt.asked.size(), c.asked ? 1 : 0);
        EXPECT_EQ(readAll(target),
                  c.asked ? QByteArray(c.size, 'x') : ScoreFileBytes(m_flow.scoreLines()));
    }
}

TEST_F(ScoreFileFlowTest, TheSavedScoreIsTheOneCapturedWhenSaveAsWasChosen) {
    m_doc.score().setHeadTop(2, 4, PitchGrid::HeadTopOf(9));
    m_flow.captureScoreLines();
    // Nothing is edited between the capture and this line, so these bytes stand for what the flow
    // holds.
    const QByteArray captured = ScoreFileBytes(BuildScoreLines(m_doc));
    // Edits while the dialog is open.
    m_doc.score().setHeadTop(1, 1, PitchGrid::HeadTopOf(2));
    m_doc.score().setHeadTop(2, 4, PitchGrid::HeadTopOf(12));
    m_doc.score().setBeatText(1, 5, QStringLiteral("9"));
    const QString target = path(QStringLiteral("captured.sng"));
    m_flow.accept(Mode::SaveAs, target);
    EXPECT_EQ(readAll(target), captured);
    // Confirms that the edits do alter the file bytes; without that, the comparison above would
    // pass even if accept wrote the current score.
    EXPECT_NE(captured, ScoreFileBytes(BuildScoreLines(m_doc)));
}

TEST_F(ScoreFileFlowTest, SavingWritesUnderTheRealNameOfAFileChosenInAnotherCase) {
    const QString real = path(QStringLiteral("Mixed.Sng"));
    // Four bytes stay under the limit for the overwrite question, so only the choice of name is
    // tested. On a case-sensitive file system, writing to the upper-case path would leave two
    // entries.
    writeBytes(real, "tiny");
    save(real.toUpper());
    EXPECT_EQ(entries(), QStringList{QStringLiteral("Mixed.Sng")});
    EXPECT_EQ(readAll(real), ScoreFileBytes(m_flow.scoreLines()));
    // A new name is written as typed, keeping its small letters.
    save(path(QStringLiteral("fresh.sng")));
    // A new file is made as any other new file would be (not private to its owner).
    const mode_t mask = ::umask(0);
    ::umask(mask);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path(QStringLiteral("fresh.sng"))).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
    EXPECT_EQ(m_host.text5, path(QStringLiteral("fresh.sng")).toUpper());
    EXPECT_EQ(m_host.kind, Kind::Score);
    EXPECT_TRUE(m_prompt.told.isEmpty());
}

TEST_F(ScoreFileFlowTest, ASavedScoreLoadsBackWithNotesInAllVoicesAndItsBeatValues) {
    struct Beat {
        const char* typed;
        const char* loaded; // the beat box read as a number
    };
    const Beat beats[] = {{"12", "12"},   {"1", "1"},    {"99", "99"},  {"0.5", "0.5"},
                          {"100", "100"}, {"3abc", "3"}, {"", "0"},     {" 7", "7"},
                          {"2.5", "2.5"}, {"-1", "-1"},  {"1e1", "10"}, {"007", "7"}};
    Score& score = m_doc.score();
    score.AddColumns(6); // 40 columns
    // The selection decides how many columns are saved. Left at 36, it would drop columns 37 to 40
    // from the file.
    m_doc.Text4().setText(QStringLiteral("40"));
    // Rows 0..19: rests, every row of the staff and one below it.
    const auto headOf = [](int voice, int column) {
        const int row = (column * 5 + voice * 3) % 20;
        return row >= 1 ? PitchGrid::HeadTopOf(row) : -200;
    };
    for (int c = 1; c <= 40; ++c) {
        for (int v = 1; v <= Score::kVoices; ++v) {
            score.setHeadTop(v, c, headOf(v, c));
        }
        // The beat belongs to the column, so any voice may set it and beatText(c) reads it back.
        // With twelve entries, column 40 uses index 40 % 12 = 4, which is "100".
        score.setBeatText(
            1 + c % 4, c,
            QString::fromLatin1(beats[static_cast<std::size_t>(c) % std::size(beats)].typed));
    }
    const QString target = path(QStringLiteral("round.sng"));
    save(target);
    ASSERT_TRUE(m_prompt.told.isEmpty());

    ScoreDocument loaded;
    RecordingFileHost host;
    ScoreFileFlow flow(loaded, host, m_prompt, m_chosen);
    flow.accept(Mode::Open, target.toUpper(), target);
    ASSERT_TRUE(m_prompt.told.isEmpty()) << m_prompt.told.join(QLatin1Char('\n')).toStdString();
    // The file has a header, 40 columns and two blank lines, 43 in all, and the score grows to one
    // more than that.
    ASSERT_EQ(loaded.score().NoteCount(), 44);
    for (int c = 1; c <= 40; ++c) {
        for (int v = 1; v <= Score::kVoices; ++v) {
            EXPECT_EQ(loaded.score().headTop(v, c), headOf(v, c))
                << "voice " << v << " column " << c;
        }
        EXPECT_EQ(loaded.score().beatText(c),
                  QString::fromLatin1(beats[static_cast<std::size_t>(c) % std::size(beats)].loaded))
            << "column " << c;
    }
    for (int c = 41; c <= 44; ++c) {
        EXPECT_EQ(loaded.score().beatText(c), Score::defaultBeatText());
        EXPECT_TRUE(loaded.score().isRest(1, c));
    }
    // The file is the score file format's own bytes.
    EXPECT_EQ(readAll(target), ScoreFileBytes(BuildScoreLines(m_doc)));
}

} // namespace

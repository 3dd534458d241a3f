#include "files/FileNameCase.h"

#include "files/ChosenFileName.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvante;

namespace {

void touch(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

} // namespace

TEST(FileNameCase, ShownNamesAreTrimmedOfSpacesAndUpperCased) {
    EXPECT_EQ(shownFileName(QStringLiteral("  /tmp/My tune.Sng  ")),
              QStringLiteral("/TMP/MY TUNE.SNG"));
    EXPECT_EQ(shownFileName(QStringLiteral("\t/a.sng")), QStringLiteral("\t/A.SNG")); // spaces only
    EXPECT_EQ(shownFileName(QString()), QString());
}

TEST(FileNameCase, EndingsAndKinds) {
    struct Case {
        const char* shown;
        bool scoreEnding;
        bool scoreKind;
    };
    const Case cases[] = {
        {"/A/TUNE.SNG", true, true},    {"/a/tune.sng", true, false}, // kind looks at "SNG" only
        {"/A/TUNE.SNG  ", true, false}, {"/A/TUNE.Sng", false, false}, {"/A/XSNG", false, true},
        {"/A/TUNE.WAV", false, false},  {"/A/", false, false},         {"", false, false},
    };
    for (const Case& c : cases) {
        const QString shown = QString::fromLatin1(c.shown);
        EXPECT_EQ(hasScoreEnding(shown), c.scoreEnding) << c.shown;
        EXPECT_EQ(isScoreKind(shown), c.scoreKind) << c.shown;
    }
}

TEST(FileNameCase, RealPathsAreFoundIgnoringCaseWhereTheNameIsUnique) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Scores")));
    const QString scores = dir.filePath(QStringLiteral("Scores"));
    touch(scores + QStringLiteral("/tune.Sng"));
    touch(scores + QStringLiteral("/twin.sng"));
    touch(scores + QStringLiteral("/TWIN.SNG"));
    touch(scores + QStringLiteral("/Twin.Sng"));

    const QString up = dir.path().toUpper(); // the temporary folder's own name changes case too
    struct Case {
        QString typed;
        QString real;
    };
    const Case cases[] = {
        // Exact and case-blind matches of every part.
        {scores + QStringLiteral("/tune.Sng"), scores + QStringLiteral("/tune.Sng")},
        {up + QStringLiteral("/SCORES/TUNE.SNG"), scores + QStringLiteral("/tune.Sng")},
        // An exact name wins over its case twins; an ambiguous one stays as typed.
        {scores + QStringLiteral("/TWIN.SNG"), scores + QStringLiteral("/TWIN.SNG")},
        {scores + QStringLiteral("/twin.SNG"), scores + QStringLiteral("/twin.SNG")},
        // A new file keeps the case it was typed in, in the folder's real name.
        {up + QStringLiteral("/SCORES/New.sng"), scores + QStringLiteral("/New.sng")},
        {up + QStringLiteral("/missing/ANY/x.sng"),
         dir.path() + QStringLiteral("/missing/ANY/x.sng")},
        // Folders, spaces and "//".
        {QStringLiteral("  ") + up + QStringLiteral("//SCORES/ "), scores},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(resolveRealPath(c.typed), c.real) << c.typed.toStdString();
    }

    // A relative name is taken from the current folder.
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(scores));
    EXPECT_EQ(resolveRealPath(QStringLiteral("TUNE.SNG")), scores + QStringLiteral("/tune.Sng"));
    QDir::setCurrent(before);
}

TEST(FileNameCase, APickedFileStandsForItsShownName) {
    const QString picked = QStringLiteral("/nowhere/Twin.Sng");
    EXPECT_EQ(realNameFor(QStringLiteral("/NOWHERE/TWIN.SNG"), picked), picked);
    EXPECT_EQ(realNameFor(QStringLiteral(" /nowhere/twin.sng "), picked), picked);
    // Another name typed over the pick is looked up on its own.
    EXPECT_EQ(realNameFor(QStringLiteral("/nowhere/other.sng"), picked),
              QStringLiteral("/nowhere/other.sng"));

    ChosenFileName chosen;
    chosen.set(QStringLiteral("/NOWHERE/TWIN.SNG"), picked);
    EXPECT_EQ(chosen.realFor(QStringLiteral("/NOWHERE/TWIN.SNG ")), picked);
    EXPECT_EQ(chosen.realFor(QStringLiteral("/nowhere/b.wav")), QStringLiteral("/nowhere/b.wav"));
}

#include "guidance/HelpText.h"

#include "GuidanceTestPrinters.h"
#include "guidance/CopyrightText.h"
#include "guidance/RecordingHelpText.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace orvante {
namespace {

const QString kDivider(44, QLatin1Char('-'));
const QString kHomepage = QStringLiteral("https://orvante.invalid/");

// A lone CR or LF does not split the text, so it stays inside a piece, where expectCrLfOnly can
// find it.
QStringList linesOf(const QString& text) {
    return text.split(QStringLiteral("\r\n"));
}

// Every line break is CR LF: no CR or LF stands alone.
void expectCrLfOnly(const QString& text) {
    const QStringList lines = linesOf(text);
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')))
            << line.toStdString();
    }
}

// The line numbers of `headings`, each a whole line, found one after the other.
std::vector<qsizetype> findInOrder(const QStringList& lines, const QStringList& headings) {
    std::vector<qsizetype> at;
    qsizetype from = 0;
    for (const QString& heading : headings) {
        const qsizetype i = lines.indexOf(heading, from);
        EXPECT_GE(i, 0) << "missing or out of order: [" << heading.toStdString() << "]";
        // Stops at the first miss, which leaves the result shorter than the list of headings;
        // callers assert the size before they use an index.
        if (i < 0) {
            break;
        }
        at.push_back(i);
        from = i + 1;
    }
    return at;
}

// Matched as whole lines, leading spaces included. The help test uses positions in this list, such
// as 2 for the possibilities and 10 for the advanced features, so adding or moving a heading
// shifts those numbers.
const QStringList kHelpHeadings = {
    QStringLiteral("                       INSTRUCTIONS FOR USING ORVANTE  V.1.1"),
    QStringLiteral("                INTRODUCTION TO VERSION 1.1"),
    QStringLiteral("Here are some of the possibilities:"),
    QStringLiteral("Orvante Controls"),
    QStringLiteral("               QUICK  START"),
    QStringLiteral("Drawing notes on the staff"),
    QStringLiteral("Saving a score on the hard drive as an \"SNG\" file"),
    QStringLiteral("Editing an \"SNG\" music score"),
    QStringLiteral("Playing a \"SNG\" score"),
    QStringLiteral("Recording a \"WAV\" file from a \"SNG\" score"),
    QStringLiteral("                 ADVANCED  FEATURES"),
};

TEST(HelpText, HeadingsExactlyAndInOrder) {
    const QString text = BuildHelpText(kHomepage);
    expectCrLfOnly(text);
    const QStringList lines = linesOf(text);
    const std::vector<qsizetype> at = findInOrder(lines, kHelpHeadings);
    ASSERT_EQ(at.size(), static_cast<size_t>(kHelpHeadings.size()));

    EXPECT_EQ(at[0], 0); // the title comes first
    EXPECT_EQ(lines[at[1] + 1], kDivider);
    // Six possibilities, each starting with two spaces and a hyphen.
    for (qsizetype k = 1; k <= 6; ++k) {
        EXPECT_TRUE(lines[at[2] + k].startsWith(QStringLiteral("  - "))) << k;
    }
    // The list has to end after six, so a seventh possibility fails here.
    EXPECT_FALSE(lines[at[2] + 7].startsWith(QStringLiteral("  -")));
    // Quick start, the four task sections and the advanced features each follow a divider.
    for (size_t h : {4u, 6u, 7u, 8u, 9u, 10u}) {
        const qsizetype i = at[h];
        // The divider may stand right above the heading or with one empty line between them.
        // Position 5, the drawing section, is not among those checked.
        const bool divided =
            lines[i - 1] == kDivider || (lines[i - 1].isEmpty() && lines[i - 2] == kDivider);
        EXPECT_TRUE(divided) << kHelpHeadings[static_cast<qsizetype>(h)].toStdString();
    }
    // The staff section between the introduction and the controls starts with a divider too.
    EXPECT_GE(lines.lastIndexOf(kDivider, at[3]), at[2] + 7);
    // Building again from the same homepage must give the same text, so nothing may carry over
    // between calls.
    EXPECT_EQ(text, BuildHelpText(kHomepage));
}

TEST(HelpText, EndsWithHomepageAndCopyright) {
    const QStringList lines = linesOf(BuildHelpText(kHomepage));
    const qsizetype n = lines.size();
    // Guards the counting back from the end, which reaches lines[n - 5].
    ASSERT_GE(n, 5);
    EXPECT_EQ(lines[n - 1], CopyrightLine());
    EXPECT_EQ(lines[n - 2], kDivider);
    EXPECT_TRUE(lines[n - 3].contains(kHomepage));
    EXPECT_TRUE(lines[n - 4].isEmpty());
    EXPECT_EQ(lines[n - 5], kDivider);
    EXPECT_TRUE(CopyrightLine().contains(QStringLiteral("Copyright")));
}

TEST(HelpText, ControlsSectionNamesEveryControl) {
    const QStringList lines = linesOf(BuildHelpText(kHomepage));
    const qsizetype from = lines.indexOf(QStringLiteral("Orvante Controls"));
    const qsizetype to = lines.indexOf(QStringLiteral("               QUICK  START"));
    ASSERT_LT(from, to);
    // The section runs up to the quick start heading and leaves it out. In the whole text, a later
    // heading such as Playing a "SNG" score would already satisfy the name Play.
    const QString section = lines.mid(from, to - from).join(QLatin1Char('\n'));
    for (const char* name : {"Open File", "Play", "Stop Playing", "Save File As", "Clear notes",
                             "RECORD", "EXIT", "File", "CD Trk", "Instr", "MIDI Drivers", "Lock",
                             "Unlock", "Test sound", "Erase", "Reset", "Captions", "Scroll"}) {
        EXPECT_TRUE(section.contains(QString::fromLatin1(name))) << name;
    }
}

const QStringList kFormats = {
    QStringLiteral("8.000kHz, 8bit Mono, 7k/sec"),
    QStringLiteral("8.000kHz, 8bit Stereo, 15k/sec"),
    QStringLiteral("8.000kHz, 16bit Mono, 15k/sec"),
    QStringLiteral("8.000kHz, 16bit Stereo, 31k/sec"),
    QStringLiteral("11.025kHz, 8bit Mono, 10k/sec"),
    QStringLiteral("11.025kHz, 8bit Stereo, 21k/sec"),
    QStringLiteral("11.025kHz, 16bit Mono, 21k/sec"),
    QStringLiteral("11.025kHz, 16bit Stereo, 43k/sec"),
    QStringLiteral("22.050Hz, 8bit Mono, 21k/sec"),
    QStringLiteral("22.050Hz, 8bit Stereo, 43k/sec"),
    QStringLiteral("22.050Hz, 16bit Mono, 43k/sec"),
    QStringLiteral("22.050Hz, 16bit Stereo, 86k/sec"),
    QStringLiteral("44.100Hz, 8bit Mono, 43k/sec"),
    QStringLiteral("44.100Hz, 8bit Stereo, 86k/sec"),
    QStringLiteral("44.100Hz, 16bit Mono, 86k/sec"),
    QStringLiteral("44.100Hz, 16bit Stereo, 172k/sec"),
};

TEST(RecordingHelp, HeadingsInOrderAndEveryFormatOnItsOwnLine) {
    const QString text = BuildRecordingHelp(kFormats);
    expectCrLfOnly(text);
    const QStringList lines = linesOf(text);
    const QStringList headings = {
        QStringLiteral("USING THE RECORDING MODULE "),
        QStringLiteral("CONVERSION FORMATS"),
        QStringLiteral("CONVERTING AN \"SNG\" SCORE TO WAV FORMAT"),
        QStringLiteral("CONVERTING A CD TO WAV FORMAT"),
        QStringLiteral("CONVERTING A MIDI FILE TO WAV FORMAT"),
        QStringLiteral("RECORDING TWO OR MORE INPUT SIGNALS"),
    };
    const std::vector<qsizetype> at = findInOrder(lines, headings);
    ASSERT_EQ(at.size(), 6u);
    EXPECT_EQ(at[0], 0);

    // The formats stand one per line, in the list's order, inside the formats section.
    qsizetype previous = at[1];
    for (const QString& format : kFormats) {
        qsizetype found = -1;
        // Starts below the previous format and stops at the next heading, so a format out of order
        // or outside its section is not found. found then stays -1, which is below any line number
        // and fails the ASSERT_GT.
        for (qsizetype i = previous + 1; i < at[2]; ++i) {
            if (lines[i].trimmed() == format) {
                found = i;
                break;
            }
        }
        ASSERT_GT(found, previous) << format.toStdString();
        previous = found;
    }
}

TEST(CopyrightText, NamesTheProgramAndItsLicence) {
    const QString text = BuildCopyrightText();
    expectCrLfOnly(text);
    EXPECT_TRUE(text.contains(QStringLiteral("Copyright (C) 2026 The ORVANTE developers")));
    EXPECT_TRUE(text.contains(QStringLiteral("LICENCE")));
    // The help text has this word in its title, so its absence tells the two texts apart.
    EXPECT_FALSE(text.contains(QStringLiteral("INSTRUCTIONS")));
}

} // namespace
} // namespace orvante

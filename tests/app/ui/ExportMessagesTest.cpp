/*
 * Exports a small score twice through a complete ProgramWindow, first into a temporary folder and
 * then to a path whose folders do not exist. After each export the result, the message panel's
 * text and, at the end, the scripted prompt are compared.
 */
#include "app/ControlPanel.h"
#include "app/ProgramWindow.h"
#include "guidance/ui/MessagePanel.h"
#include "look/Artwork.h"
#include "score/PitchGrid.h"
#include "score/ScoreDocument.h"
#include "support/FakeMediaControl.h"
#include "support/FileFlowFakes.h"
#include "support/RecordingMidiPort.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace orvante {
namespace {

// The File menu's exports in the program's window tell the message panel where the file went
// and how long it plays, or why it was not written.
TEST(ExportMessagesTest, TheMessagePanelSaysWhereTheFileWentOrWhyNot) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Artwork art{Artwork::defaultFolder()};
    RecordingMidiPort port{{QStringLiteral("Port A")}};
    FakeMediaControl media;
    testing::ScriptedPrompt prompt;
    ProgramWindow program{art, port, media, &prompt, dir.path()};
    program.load();
    // Puts one note head into the score before it is exported.
    program.window().document().score().setHeadTop(1, 1, PitchGrid::HeadTopOf(9));
    MessagePanel& panel = *program.window().controlPanel().messagePanel();

    const QString target = dir.filePath(QStringLiteral("tune.mid"));
    ASSERT_TRUE(program.exports().exportMidi(target));
    EXPECT_TRUE(QFile::exists(target));
    EXPECT_TRUE(panel.isVisible());
    // The comparison stops after the comma, so the playing time that follows is not pinned to a
    // value.
    EXPECT_TRUE(panel.text().startsWith(QStringLiteral("MIDI file written: ") +
                                        QDir::toNativeSeparators(target) + QStringLiteral(", ")))
        << panel.text().toStdString();

    // None of the folders in between is created, so the file cannot be opened for writing.
    const QString nowhere = dir.filePath(QStringLiteral("no/such/folder/tune.mid"));
    EXPECT_FALSE(program.exports().exportMidi(nowhere));
    EXPECT_TRUE(panel.text().startsWith(QStringLiteral("MIDI file not written: ") +
                                        QDir::toNativeSeparators(nowhere)))
        << panel.text().toStdString();
    // Counted over both exports: a single notice in all.
    EXPECT_EQ(prompt.told.size(), 1);
    program.window().close();
}

} // namespace
} // namespace orvante

#pragma once

#include "midi/MidiOut.h"
#include "score/ScoreDocument.h"
#include "staff/MidiNoteOutput.h"
#include "staff/NoteEntry.h"
#include "staff/ui/StaffEditor.h"
#include "support/RecordingMidiPort.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace orvante::test {

// A window with the four staff containers where the main window has them, filled by a
// StaffEditor over a fresh document; switches as at start (Test note and Captions on).
class StaffFixture : public ::testing::Test {
protected:
    StaffFixture();
    ~StaffFixture() override;

    // Pixel position (in the staff view) of column c's note area at y twips from its top.
    QPoint notePoint(int voice, int column, int yTwips) const;

    struct Switches {
        bool lock = false;
        bool erase = false;
        bool reset = false;
        bool testNote = true;
        bool captions = true;
    } sw;

    // Messages sent since the last call, described.
    std::vector<std::string> sent();

    ScoreDocument doc;
    RecordingMidiPort port;
    MidiOut midi{port, nullptr};
    MidiNoteOutput output{midi};
    std::size_t seen = 0;
    std::unique_ptr<NoteEntry> entry;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<StaffEditor> staves;
    QString label8;
};

} // namespace orvante::test

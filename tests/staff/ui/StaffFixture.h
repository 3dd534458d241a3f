#pragma once

#include "score/ScoreDocument.h"
#include "staff/NoteEntry.h"
#include "staff/NoteOutput.h"
#include "staff/ui/StaffEditor.h"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace orvante::test {

// Records the test notes, one short text per message.
struct RecordedNotes : NoteOutput {
    std::vector<std::string> sent;
    void noteOn(int channel, int note, int velocity) override {
        sent.push_back("on " + std::to_string(channel) + " " + std::to_string(note) + " " +
                       std::to_string(velocity));
    }
    void noteOff(int channel, int note) override {
        sent.push_back("off " + std::to_string(channel) + " " + std::to_string(note));
    }
    void allSoundOff() override { sent.emplace_back("all off"); }
};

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

    ScoreDocument doc;
    RecordedNotes notes;
    std::unique_ptr<NoteEntry> entry;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<StaffEditor> staves;
    QString label8;
};

} // namespace orvante::test

#pragma once

#include "staff/StaffSwitches.h"

#include <QString>
#include <array>
#include <functional>

namespace orvante {

class NoteOutput;
class ScoreDocument;

// What the mouse does on a note area: the press, move, release and drag-over handlers of all
// four voices, driven by (voice, column, y) where y is in twips from the top of the note area
// (negative or beyond 1200 while the pointer is captured by a pressed column). The widgets only
// map pointer positions to these arguments.
//
// A press places the voice's note of the column on the row under the pointer (or erases it under
// Erase, or outside rows 1..18); Lock stops every edit; Reset makes mere movement do the same
// edit; Test note sounds the column's pitch entry on the voice's channel from the press until the
// release. The note text goes to the note-name box (Label8) and, on presses with Captions on, to
// the caption tip.
class NoteEntry {
public:
    // Label8's new text.
    using NoteTextSink = std::function<void(const QString& text)>;
    // The caption tip with the note text at (left, top), main window twips.
    using NoteTipSink = std::function<void(const QString& text, int left, int top)>;

    NoteEntry(ScoreDocument& document, StaffSwitches switches, NoteOutput* output = nullptr);

    void setOutput(NoteOutput* output) { m_output = output; }
    void setNoteTextSink(NoteTextSink sink) { m_noteTextSink = std::move(sink); }
    void setNoteTipSink(NoteTipSink sink) { m_noteTipSink = std::move(sink); }
    // Where the staff pictures stand now (twips, their left edge inside the containers): the tip
    // stands beside the note on screen, also after scrolling.
    void setStripLeft(std::function<double()> stripLeft) { m_stripLeft = std::move(stripLeft); }
    const StaffSwitches& switches() const { return m_switches; }

    void mousePressed(int voice, int column, double y);
    void mouseMoved(int voice, int column, double y);
    void mouseReleased(int voice, int column);
    void dragOver(int voice, int column);

    // The note-name box's text as note entry last wrote it (empty at start).
    const QString& noteText() const { return m_noteText; }
    // The note last started by a reset-mode test note of the voice (0 at start).
    int LastTestNote(int voice) const;

    // Where the caption tip of a press goes (main window twips).
    static int tipLeft(int column, double stripLeft);
    static int tipTop(int voice, int headTop);

private:
    // The shared edit; returns false when the handler must end at once (row outside the grid).
    bool setNote(int voice, int column, int row);
    void showNoteText(int row, int pitch);
    bool valid(int voice, int column) const;

    ScoreDocument& m_document;
    StaffSwitches m_switches;
    NoteOutput* m_output;
    NoteTextSink m_noteTextSink;
    NoteTipSink m_noteTipSink;
    std::function<double()> m_stripLeft;
    QString m_noteText;
    std::array<int, 4> m_lastTestNote{};
};

} // namespace orvante

/*
 * Turns a pointer height into a grid row, the row into an edit of the score, and the edited score
 * into a test note, a note text and a tip. Presses and moves share setNote(), whose false result
 * ends the handler before any sound or text. The pitch is read back from the score, not worked out
 * from the row, so under Lock a column sounds what it already holds.
 */
#include "staff/NoteEntry.h"

#include "score/NumberRules.h"
#include "score/PitchGrid.h"
#include "score/ScoreDocument.h"
#include "staff/NoteOutput.h"
#include "staff/StaffLayout.h"

#include <cmath>

namespace orvante {

namespace {

constexpr int kVelocity = 127;
constexpr int kControlPanelHeight = 1275; // Picture6
constexpr int kTipOffsetX = 600;
constexpr int kTipOffsetVoice1 = 300;
constexpr int kTipOffsetOther = 100;

} // namespace

NoteEntry::NoteEntry(ScoreDocument& document, StaffSwitches switches, NoteOutput* output)
    : m_document(document), m_switches(std::move(switches)), m_output(output) {}

// The handlers check this before editing, because voice - 1 later indexes arrays of four.
bool NoteEntry::valid(int voice, int column) const {
    return Score::hasVoice(voice) && m_document.score().hasColumn(column);
}

int NoteEntry::LastTestNote(int voice) const {
    return Score::hasVoice(voice) ? m_lastTestNote[static_cast<std::size_t>(voice - 1)] : 0;
}

// Erase is tested before the row, so erasing succeeds at any height. A row outside the grid clears
// the note too, but returns false.
bool NoteEntry::setNote(int voice, int column, int row) {
    Score& score = m_document.score();
    Score::UpdateBatch batch(score);
    if (m_switches.isErasing()) {
        score.setPitch(voice, column, 0);
        score.setHeadTop(voice, column, PitchGrid::kRestTop);
        return true;
    }
    if (!PitchGrid::isNoteRow(row)) {
        score.setPitch(voice, column, 0);
        score.setHeadTop(voice, column, PitchGrid::kRestTop);
        return false;
    }
    score.setPitch(voice, column, PitchGrid::PitchOf(row, score.octaveBase(voice)));
    score.setHeadTop(voice, column, PitchGrid::HeadTopOf(row));
    return true;
}

// When the grid has no text for the row and pitch, the earlier text stays, and a later tip can
// show it again.
void NoteEntry::showNoteText(int row, int pitch) {
    const auto text = PitchGrid::NoteText(row, pitch);
    if (!text) {
        return;
    }
    m_noteText = *text;
    if (m_noteTextSink) {
        m_noteTextSink(m_noteText);
    }
}

// The containers and pictures of all voices share their left edges, so those of voice 1 serve for
// all. Column 3 with the strip at 15 gives 500 + 1350 + 600 - 225 = 2225.
int NoteEntry::tipLeft(int column, double stripLeft) {
    // The note area's left on screen: its place in the staff picture moved with the picture.
    const double shift = stripLeft - StaffLayout::kStaffPicture[0].left;
    return StaffLayout::noteAreaLeft(column) + StaffLayout::kContainer[0].left + kTipOffsetX +
           static_cast<int>(std::lround(shift));
}

// The voice must be 1..4. A head at 400 gives 1975 for voice 1 and 3200 for voice 2.
int NoteEntry::tipTop(int voice, int headTop) {
    if (voice == 1) {
        return headTop + kTipOffsetVoice1 + kControlPanelHeight;
    }
    return headTop + kTipOffsetOther +
           StaffLayout::kContainer[static_cast<std::size_t>(voice - 1)].top;
}

void NoteEntry::mousePressed(int voice, int column, double y) {
    if (!valid(voice, column)) {
        return;
    }
    const int row = PitchGrid::RowOf(y);
    if (!m_switches.isLocked() && !setNote(voice, column, row)) {
        return;
    }
    if (!m_switches.isTestNote()) {
        return;
    }
    const Score& score = m_document.score();
    const int pitch = score.pitch(voice, column);
    if (m_output != nullptr) {
        m_output->noteOn(voice, pitch, kVelocity);
    }
    if (PitchGrid::isNoteRow(row)) {
        showNoteText(row, pitch);
    }
    // Outside the rows (under Erase or Lock) the tip still shows, with the text already there.
    if (m_switches.showsCaptions() && m_noteTipSink) {
        const double stripLeft = m_stripLeft ? m_stripLeft() : StaffLayout::kStaffPicture[0].left;
        m_noteTipSink(m_noteText, tipLeft(column, stripLeft),
                      tipTop(voice, score.headTop(voice, column)));
    }
}

void NoteEntry::mouseMoved(int voice, int column, double y) {
    if (!m_switches.isResetting() || !valid(voice, column)) {
        return;
    }
    const int row = PitchGrid::RowOf(y);
    if (!m_switches.isLocked() && !setNote(voice, column, row)) {
        return;
    }
    const int pitch = m_document.score().pitch(voice, column);
    if (m_switches.isTestNote() && pitch > 0) {
        int& last = m_lastTestNote[static_cast<std::size_t>(voice - 1)];
        const int note = pitch + roundToInt(m_document.OctUp1().number());
        if (m_output != nullptr) {
            m_output->noteOff(voice, last);
            m_output->noteOn(voice, note, kVelocity);
        }
        // Stored with the added number included, since the next move must turn off exactly what
        // was sounded: pitch 60 plus 12 is kept as 72.
        last = note;
    }
    if (PitchGrid::isNoteRow(row)) {
        showNoteText(row, pitch);
    }
}

// A press does not record its note, so the release silences everything instead of turning off one
// note.
void NoteEntry::mouseReleased(int voice, int column) {
    if (!valid(voice, column)) {
        return;
    }
    if (m_switches.isTestNote() && m_output != nullptr) {
        m_output->allSoundOff();
    }
}

void NoteEntry::dragOver(int voice, int column) {
    mouseReleased(voice, column);
}

} // namespace orvante

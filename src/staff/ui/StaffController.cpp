/*
 * Wires note entry, the staves and the side panels to one document and one MIDI output. Note entry
 * and the document's program changes share the same output object, and the staves report clicks to
 * note entry, which asks them back for the scroll position. Construction follows that chain:
 * output, note entry, staves.
 */
#include "staff/ui/StaffController.h"

#include "editing/SelectionEdits.h"
#include "score/ScoreDocument.h"
#include "staff/MidiNoteOutput.h"
#include "staff/NoteEntry.h"
#include "staff/ui/EditingModulePanel.h"
#include "staff/ui/StaffEditor.h"
#include "staff/ui/StaffView.h"
#include "staff/ui/VoicePanel.h"

namespace orvante {

StaffController::StaffController(ScoreDocument& document, MidiOut& midi, StaffSwitches switches,
                                 const Widgets& widgets, QObject* parent)
    : QObject(parent), m_document(document), m_documentAlive(&document),
      m_output(std::make_unique<MidiNoteOutput>(midi)),
      m_noteEntry(std::make_unique<NoteEntry>(document, std::move(switches), m_output.get())) {
    document.setProgramChangeSink(m_output.get());
    m_staves = std::make_unique<StaffEditor>(document, *m_noteEntry, widgets.staffContainers);
    // Read at call time, so note entry gets the scroll position of that moment.
    m_noteEntry->setStripLeft([this] { return m_staves->scroll().left[0]; });
    if (widgets.voicePanel != nullptr) {
        // The panel object is a child of its widget, which deletes it; this pointer owns nothing.
        m_voicePanel = new VoicePanel(document, widgets.voicePanel);
    }
    if (widgets.editingModule != nullptr) {
        m_editingModule = new EditingModulePanel(document, widgets.editingModule);
    }
}

StaffController::~StaffController() {
    // Detached before the members go, or the document would keep a dangling sink.
    if (ScoreDocument* document = m_documentAlive.data(); document != nullptr) {
        document->setProgramChangeSink(nullptr);
    }
}

void StaffController::runEditingButton(int button) {
    orvante::runEditingButton(m_document, button);
}

void StaffController::ScrollStaffHome() {
    m_staves->ScrollStaffHome();
}

void StaffController::ScrollStaffLeft() {
    m_staves->ScrollStaffLeft();
}

void StaffController::ScrollStaffRight() {
    m_staves->ScrollStaffRight();
}

void StaffController::AddColumns() {
    m_staves->AddColumns();
}

} // namespace orvante

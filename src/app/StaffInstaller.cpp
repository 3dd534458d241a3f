/*
 * Creates the staff controller for the main window and connects it with the control panel. The
 * controller reads the panel's switches through callbacks, while the panel's requests reach it as
 * signals. State that signals report only on change is copied once at the end, so both sides agree
 * from the start.
 */
#include "app/StaffInstaller.h"

#include "app/ControlPanel.h"
#include "app/MainWindow.h"
#include "staff/NoteEntry.h"
#include "staff/ui/EditingButtons.h"
#include "staff/ui/StaffCaptions.h"
#include "staff/ui/StaffController.h"
#include "staff/ui/StaffEditor.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>

namespace orvante {

StaffController* installStaffEditor(MainWindow& window, Artwork& art, CaptionController* captions) {
    ControlPanel* panel = &window.controlPanel();
    // Each entry reads its button when called, so the staff editor sees the present setting and
    // keeps no copy. The entries are positional and must stay in the order of StaffSwitches'
    // members.
    StaffSwitches switches{
        [panel] { return panel->optLock()->isChecked(); },
        [panel] { return panel->erase()->isChecked(); },
        [panel] { return panel->reset()->isChecked(); },
        [panel] { return panel->testNote()->isChecked(); },
        [panel] { return panel->captions()->isChecked(); },
    };
    StaffController::Widgets widgets;
    for (int v = 1; v <= 4; ++v) {
        // Staves are numbered from 1 and the array from 0: staff 1 goes to index 0, staff 4 to
        // index 3.
        widgets.staffContainers[static_cast<std::size_t>(v - 1)] = window.staffContainer(v);
    }
    widgets.voicePanel = window.voicePanel();
    widgets.editingModule = panel->editingModule();

    // The window is passed as parent and owns the controller, so the returned pointer must not be
    // deleted by the caller.
    auto* controller = new StaffController(window.document(), window.midiOut(), std::move(switches),
                                           widgets, &window);
    controller->noteEntry().setNoteTextSink(
        [panel](const QString& text) { panel->showNoteName(text); });
    new EditingButtons(art, controller->voicePanel(),
                       [controller](int button) { controller->runEditingButton(button); });

    QObject::connect(panel, &ControlPanel::scrollHomeRequested, controller,
                     &StaffController::ScrollStaffHome);
    QObject::connect(panel, &ControlPanel::scrollLeftRequested, controller,
                     &StaffController::ScrollStaffLeft);
    QObject::connect(panel, &ControlPanel::scrollRightRequested, controller,
                     &StaffController::ScrollStaffRight);
    QObject::connect(panel, &ControlPanel::addColumnsRequested, controller,
                     &StaffController::AddColumns);
    StaffEditor* staves = &controller->staves();
    QObject::connect(panel, &ControlPanel::beatStripsEnabledChanged, staves,
                     &StaffEditor::setBeatStripsEnabled);
    // The signal above tells only of later changes, so the present setting is handed over here.
    staves->setBeatStripsEnabled(panel->beatStripsEnabled());
    if (captions != nullptr) {
        connectStaffCaptions(*controller, *captions);
    }
    return controller;
}

} // namespace orvante

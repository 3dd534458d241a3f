#pragma once

#include "staff/StaffSwitches.h"

#include <QObject>
#include <QPointer>
#include <array>
#include <functional>
#include <memory>

class QWidget;

namespace orvante {

class EditingModulePanel;
class MidiNoteOutput;
class MidiOut;
class NoteEntry;
class ScoreDocument;
class StaffEditor;
class VoicePanel;

// The staff editor in the main window: fills the four staff containers, the voice panel and the
// editing module; sends test notes and instrument changes through the MIDI output; and offers
// the scroll, lengthen and editing commands the round buttons run.
class StaffController : public QObject {
    Q_OBJECT

public:
    struct Widgets {
        std::array<QWidget*, 4> staffContainers{}; // Picture3, Picture4, Picture1, Picture2
        QWidget* voicePanel = nullptr;             // Picture5
        QWidget* editingModule = nullptr;          // Picture8
    };

    StaffController(ScoreDocument& document, MidiOut& midi, StaffSwitches switches,
                    const Widgets& widgets, QObject* parent = nullptr);
    ~StaffController() override;

    NoteEntry& noteEntry() const { return *m_noteEntry; }
    StaffEditor& staves() const { return *m_staves; }
    VoicePanel& voicePanel() const { return *m_voicePanel; }
    EditingModulePanel& editingModule() const { return *m_editingModule; }

    // The operation of editing button n (1..16) for its voice.
    void runEditingButton(int button);

public slots:
    void ScrollStaffHome();
    void ScrollStaffLeft();
    void ScrollStaffRight();
    void AddColumns();

private:
    ScoreDocument& m_document;
    // The document may go first when both belong to the main window.
    QPointer<ScoreDocument> m_documentAlive;
    std::unique_ptr<MidiNoteOutput> m_output;
    std::unique_ptr<NoteEntry> m_noteEntry;
    std::unique_ptr<StaffEditor> m_staves;
    VoicePanel* m_voicePanel = nullptr;
    EditingModulePanel* m_editingModule = nullptr;
};

} // namespace orvante

/*
 * Builds the main window and ties its panel, menus, score and MIDI output together. The
 * constructor creates the parts in dependency order, and load then fills the lists, opens the
 * output, sets the voice defaults and shows the window. Panel signals either trigger the matching
 * menu action or act directly on the score or the MIDI output. Closing passes through closeEvent,
 * which shuts the sound down at once or leaves that to completeShutDown, with two flags keeping
 * the shutdown from running twice.
 */
#include "app/MainWindow.h"

#include "app/AppInfo.h"
#include "app/ControlPanel.h"
#include "app/StaffInstaller.h"
#include "app/StartWindow.h"
#include "guidance/ui/CaptionController.h"
#include "guidance/ui/GuidanceController.h"
#include "guidance/ui/MessagePanel.h"
#include "look/Artwork.h"
#include "look/BgrColor.h"
#include "look/Fonts.h"
#include "look/Twips.h"
#include "media/MediaControl.h"
#include "media/MediaPlayer.h"
#include "midi/DeviceList.h"
#include "midi/InstrumentList.h"
#include "midi/MidiOut.h"
#include "score/ScoreDocument.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>

namespace orvante {

namespace {

// Makes a plain child widget with a solid background. A child widget does not paint its palette's
// Window colour by itself, hence the auto-fill flag.
QWidget* colouredBox(QWidget* parent, const char* name, const QRect& geometry, quint32 colour) {
    auto* box = new QWidget(parent);
    box->setObjectName(QLatin1String(name));
    box->setGeometry(geometry);
    box->setAutoFillBackground(true);
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, bgrColor(colour));
    box->setPalette(palette);
    return box;
}

} // namespace

MainWindow::MainWindow(Artwork& art, MidiPort& midiPort, MediaControl& media, QWidget* parent)
    : QMainWindow(parent), m_media(media), m_document(new ScoreDocument(this)) {
    setObjectName(QStringLiteral("main"));
    setWindowTitle(AppInfo::mainCaption());
    setWindowIcon(QIcon(art.folder() + QStringLiteral("/window-icon.svg")));
    setFont(layoutFont(QStringLiteral("MS Sans Serif"), 8.25));

    m_central = colouredBox(this, "mainClient", QRect(), kWindowGrey);
    setCentralWidget(m_central);

    m_controlPanel = new ControlPanel(art, m_central);
    m_controlPanel->move(0, 0);
    // The panel has to exist first, because the MIDI output is given its message panel.
    m_midiOut = std::make_unique<MidiOut>(midiPort, m_controlPanel->messagePanel());
    // The top offset and height add up to the layout height: 1275 + 5445 = 6720 twips.
    m_voicePanel = colouredBox(m_central, "Picture5", twipsRect(0, 1275, 1365, 5445), kPanelBlue);

    struct Staff {
        int voice;
        const char* name;
        QRect twips;
    };
    // The Picture numbers do not follow the voices. The rectangles overlap slightly, and a sibling
    // created later lies on top: voice 1 ends at 1250 + 1665 = 2915 while voice 2 starts at 2700,
    // so the order of this table decides which staff covers the shared strip.
    const Staff staves[] = {
        {1, "Picture3", twipsRect(1350, 1250, 8265, 1665)},
        {2, "Picture4", twipsRect(1350, 2700, 8295, 1365)},
        {3, "Picture1", twipsRect(1350, 4020, 8265, 1365)},
        {4, "Picture2", twipsRect(1350, 5340, 8295, 1365)},
    };
    for (const Staff& staff : staves) {
        m_staves[staff.voice - 1] = colouredBox(m_central, staff.name, staff.twips, kStaffTeal);
    }

    // Needs the control panel, whose signals it connects, and must come before the Help menu is
    // connected below, which looks its actions up by name.
    buildMenus();
    // Captions of the controls under the pointer, and the Help menu.
    m_captions = new CaptionController(this);
    m_staffController = installStaffEditor(*this, art, m_captions);
    m_guidance = new GuidanceController(AppInfo::homepage(), {}, this);
    m_guidance->connectHelpMenu(action(QStringLiteral("mnuHelpFile")),
                                action(QStringLiteral("mnuCopyright")),
                                action(QStringLiteral("mnuHomepage")));
    wireCommands();

    // The client area holds the whole layout; the menu bar comes on top of it.
    resize(twips(kWidthTwips), twips(kHeightTwips) + menuBar()->sizeHint().height());
}

// Defined here, where MidiOut is a complete type; the header only forward-declares it, and the
// unique_ptr needs the full type to delete it.
MainWindow::~MainWindow() = default;

void MainWindow::load(StartWindow* start) {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    StopWaveFile(m_media);
    move(0, 0);

    // Filling the lists does not emit deviceChosen or instrumentChosen, so the output has to be
    // opened explicitly further down.
    m_controlPanel->setDeviceEntries(deviceEntries());
    // The instrument names depend on the working directory at the time of this call. The panel and
    // the document get the same list.
    const QStringList instruments = LoadInstrumentNames(QDir::currentPath());
    m_controlPanel->setInstrumentNames(instruments);
    m_document->setInstrumentNames(instruments);
    m_controlPanel->scoreLines()->setEditText(QStringLiteral("ORVANTE SCORE"));

    Score& score = m_document->score();
    m_document->NoteMax().setText(QString::number(Score::kInitialNoteCount));
    score.SizePitchArrays();
    // The staves of voices 1, 2, 4 and 3 are built here, in that order.

    m_midiOut->CloseMidiOut();
    // Starts on the mapper, whichever entry the device list shows; a device the user picks later
    // replaces it through deviceChosen.
    m_midiOut->OpenMidiOut(MidiOut::MIDI_MAPPER);

    // The texts the boxes already hold: no handler runs and no program change is sent.
    m_document->OctSet(1).setText(QStringLiteral("4"));
    m_document->OctSet(2).setText(QStringLiteral("3"));
    for (int voice = 1; voice <= Score::kVoices; ++voice) {
        m_document->Inst(voice).setText(QStringLiteral("42"));
    }
    for (int voice = 1; voice <= Score::kVoices; ++voice) {
        score.RebuildPitches(voice);
    }

    move(0, 0);
    if (start) {
        start->unload();
    }
    show();
    QGuiApplication::restoreOverrideCursor();
}

// Voices count from 1 and the array from 0, so voice 3 gives m_staves[2], the box named Picture1.
// A voice outside 1 to 4 gives null.
QWidget* MainWindow::staffContainer(int voice) const {
    return voice >= 1 && voice <= 4 ? m_staves[voice - 1] : nullptr;
}

QAction* MainWindow::addItem(QMenu* menu, const char* name, const QString& text) {
    QAction* item = menu->addAction(text);
    item->setObjectName(QLatin1String(name));
    // Registers the item for action(), which returns null for an unknown name. Names must be
    // unique, since a second insert would replace the first entry.
    m_actions.insert(QLatin1String(name), item);
    return item;
}

void MainWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnuFile"));
    addItem(file, "mnuOpenfile", QStringLiteral("Open File"))->setShortcut(QKeySequence::Open);
    addItem(file, "mnuSaveAs", QStringLiteral("Save As"))->setShortcut(QKeySequence::SaveAs);
    addItem(file, "mnuExportMidi", QStringLiteral("Export MIDI File…"));
    addItem(file, "mnuExportMusicXml", QStringLiteral("Export MusicXML…"));
    addItem(file, "mnuRenderWav", QStringLiteral("Render…"));
    file->addSeparator();
    QAction* exit = addItem(file, "mnuExit", QStringLiteral("Exit"));
    exit->setShortcut(QKeySequence::Quit);
    // Exit is connected right here; most other items only get a name, by which action() hands them
    // out for connecting.
    connect(exit, &QAction::triggered, this, &MainWindow::ExitProgram);

    QMenu* play = menuBar()->addMenu(QStringLiteral("Play"));
    play->setObjectName(QStringLiteral("mnuPlay"));
    addItem(play, "mnuPlayScore", QStringLiteral("Play"));
    addItem(play, "mnuPlayNoteC4", QStringLiteral("Play Note C4"));
    addItem(play, "mnuStop", QStringLiteral("Stop Playing"));
    addItem(play, "mnuAllSoundOff", QStringLiteral("All Sound Off"));

    QMenu* record = menuBar()->addMenu(QStringLiteral("Record"));
    record->setObjectName(QStringLiteral("mnuRecord"));
    addItem(record, "mnuPlayRecord", QStringLiteral("Record"));
    // Checked, the recording takes in the system's sound input too (RecordingController).
    addItem(record, "mnuRecordInput", QStringLiteral("Record Sound Input"))->setCheckable(true);

    QMenu* help = menuBar()->addMenu(QStringLiteral("Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    addItem(help, "mnuHelpFile", QStringLiteral("Help File"))
        ->setShortcut(QKeySequence::HelpContents);
    addItem(help, "mnuCopyright", QStringLiteral("Copyright"));
    addItem(help, "mnuHomepage", QStringLiteral("brisal Homepage"));

    // The toolbar buttons run the same operations as their menu items.
    connect(m_controlPanel, &ControlPanel::openFileRequested, action("mnuOpenfile"),
            &QAction::trigger);
    // Going through trigger keeps button and menu item alike: a disabled action ignores it. The
    // items must already be registered, or action() would return null.
    connect(m_controlPanel, &ControlPanel::playRequested, action("mnuPlayScore"),
            &QAction::trigger);
    connect(m_controlPanel, &ControlPanel::stopRequested, action("mnuStop"), &QAction::trigger);
    connect(m_controlPanel, &ControlPanel::saveRequested, action("mnuSaveAs"), &QAction::trigger);
    connect(m_controlPanel, &ControlPanel::recordRequested, action("mnuPlayRecord"),
            &QAction::trigger);
}

// Converts the MIDI entries to the panel's own type. It reads the port through m_midiOut, so that
// must exist before the call.
QList<ControlPanel::DeviceEntry> MainWindow::deviceEntries() const {
    QList<ControlPanel::DeviceEntry> devices;
    for (const MidiDeviceEntry& entry : FillMidiDeviceList(m_midiOut->port())) {
        devices.append({entry.name, entry.deviceId});
    }
    return devices;
}

void MainWindow::wireCommands() {
    ControlPanel& panel = *m_controlPanel;
    connect(&panel, &ControlPanel::exitRequested, this, &MainWindow::ExitProgram);
    // Clearing has no menu item, so the button acts on the score directly.
    connect(&panel, &ControlPanel::clearRequested, this,
            [this] { m_document->score().ClearAllNotes(); });
    // The open output is closed before the chosen device is opened, so that the two are not held
    // together.
    connect(&panel, &ControlPanel::deviceChosen, this, [this](int deviceId) {
        m_midiOut->CloseMidiOut();
        m_midiOut->OpenMidiOut(deviceId);
    });
    // Runs just before the list drops down, so that it shows devices connected or removed since it
    // was last filled.
    connect(&panel, &ControlPanel::deviceListOpening, this, [this] {
        m_midiOut->port().refreshDevices();
        m_controlPanel->updateDeviceEntries(deviceEntries());
    });
    connect(&panel, &ControlPanel::instrumentChosen, this,
            [this](int program) { m_midiOut->SelectProgram(0, 0, program); });
}

// Called from closeEvent or completeShutDown; their flags let it run once. The signal goes first
// so that directly connected listeners stop sending while the output is still open.
void MainWindow::shutDown() {
    // Silence all sixteen channels before the output closes, then stop and close every
    // media device. The output is closed once: a second silence on the closed output would
    // only produce error messages.
    emit shuttingDown();
    m_midiOut->AllSoundOff();
    m_midiOut->CloseMidiOut();
    m_media.StopAllMedia();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The control panel follows the top edge and the voice panel the left edge; nothing else
    // moves or scales.
    m_controlPanel->resize(m_central->width(), m_controlPanel->height());
    // The height is what remains below the panel's top, held at zero: with a client height of 60
    // and a top of 85 it would otherwise be -25.
    m_voicePanel->resize(m_voicePanel->width(),
                         std::max(0, m_central->height() - m_voicePanel->y()));
}

void MainWindow::closeEvent(QCloseEvent* event) {
    // A repeated close event is only accepted. The flag is set before the signal, so listeners
    // already see isClosed() as true.
    if (!m_closed) {
        m_closed = true;
        emit closing();
        // A recording in progress goes on: its sources and the capture stay until it is saved.
        if (m_shutDownWaits && m_shutDownWaits()) {
            m_shutDownPending = true;
        } else {
            shutDown();
        }
    }
    event->accept(); // closing is never refused
}

void MainWindow::completeShutDown() {
    if (m_shutDownPending) {
        // Cleared before the shutdown, so that a call made from one of its listeners does not
        // start it again.
        m_shutDownPending = false;
        shutDown();
    }
}

// The order matters: finishing lets listeners complete their work while everything is open,
// close() runs closeEvent before returning, and completeShutDown then runs a shutdown still
// waiting, including one left from an earlier close.
void MainWindow::ExitProgram() {
    emit finishing();
    close();
    completeShutDown();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window != this && window->isVisible()) {
            // Hidden rather than closed, so that the close handlers of these windows do not run.
            window->hide();
        }
    }
    QCoreApplication::quit(); // ends the event loop if one runs
}

} // namespace orvante

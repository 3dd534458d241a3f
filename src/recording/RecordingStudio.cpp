/*
 * Runs the recording window as a small state machine whose state is caption strings and flags, and
 * works the capture device through text commands to the alias "capture". toggle() starts or stops
 * by the caption in m_cmdStart; start() has BeginCapture() open the file before the host starts a
 * source. A stop only leaves "stop" in m_command1, and the next watchTick() lets FinishCapture()
 * save and close. m_fileText is the name to save under, while m_partialFile is the file the
 * capture grows in, listed in m_takes until it is saved or discarded.
 */
#include "recording/RecordingStudio.h"

#include "files/FileNameCase.h"
#include "files/UserPrompt.h"
#include "media/MediaControl.h"
#include "media/MediaPlayer.h"
#include "recording/RecordingFileName.h"
#include "recording/RecordingFormat.h"
#include "recording/RecordingHost.h"
#include "recording/RecordingSaveFailure.h"
#include "recording/UnfinishedTakes.h"

namespace orvante {

namespace {
QString command(const char* text) {
    return QString::fromLatin1(text);
}
} // namespace

RecordingStudio::RecordingStudio(MediaControl& media, RecordingHost& host, UserPrompt& prompt)
    : m_media(media), m_host(host), m_prompt(prompt), m_fileText(InitialRecordingName()) {}

void RecordingStudio::changed() {
    if (m_changed) {
        m_changed();
    }
}

void RecordingStudio::loadControls() {
    m_label1 = RecordingText::startCaption();
    m_formatIndex = kDefaultFormatIndex;
    changed();
}

// When no default name comes back, the warning is the only effect and m_fileText keeps the name it
// had.
void RecordingStudio::applyDefaultFileName(const QString& currentDir) {
    if (const auto name = DefaultRecordingName(m_host.fileNameText(), currentDir)) {
        m_fileText = WithFolderOnDisk(*name);
        changed();
    } else {
        m_prompt.tell(RecordingText::wavWarning());
    }
}

// Unlike most setters here this does not call changed(): the window's file box sends the edit and
// already shows it.
void RecordingStudio::setFileText(const QString& text) {
    m_fileText = text;
}

// An index outside the table is ignored, so the last good choice stays.
void RecordingStudio::setFormatIndex(int index) {
    if (index >= 0 && index < static_cast<int>(RecordingFormats().size())) {
        m_formatIndex = index;
    }
}

// The two captions do different work: toggle() decides by m_cmdStart, while stopShown() and the
// looks go by m_label1. command1Click() resets only the first, so they can differ.
void RecordingStudio::setCaptions(const QString& caption) {
    m_cmdStart = caption;
    m_label1 = caption;
}

bool RecordingStudio::stopShown() const {
    return m_label1 == RecordingText::stopCaption();
}

// start() turns m_statusVisible on and nothing turns it off again, so no tips are allowed after
// the first start, even one that failed to open its file.
bool RecordingStudio::tipsAllowed() const {
    return m_host.captionsOn() && !m_statusVisible;
}

void RecordingStudio::toggle() {
    // A WAV name blocks the stop as well as the start; a running recording goes on.
    if (IsWavFileName(m_host.fileNameText())) {
        m_prompt.tell(RecordingText::wavWarning());
        return;
    }
    if (m_cmdStart == RecordingText::startCaption()) {
        start();
    } else if (m_cmdStart == RecordingText::stopCaption()) {
        requestStop();
    }
}

void RecordingStudio::start() {
    // Three characters or fewer count as no name: "wav" is refused, "a.wv" goes on. Nothing has
    // been changed yet, so there is no state to undo.
    if (m_fileText.size() <= 3) {
        m_prompt.tell(RecordingText::noFileName(), UserPrompt::Icon::Information);
        if (m_focusFileBox) {
            m_focusFileBox();
        }
        return;
    }
    setCaptions(RecordingText::stopCaption());
    m_looks.setRecFace(FaceLook::Pressed);
    // Whatever capture an earlier start left open goes first.
    m_media.MciCommand(command("stop capture"));
    m_media.MciCommand(command("close capture"));
    m_command1 = RecordingText::go();
    m_looks.hideTip();
    m_statusText.clear();
    m_statusVisible = true;
    m_formatListEnabled = false;
    m_fileBoxEnabled = false;
    changed();

    // The file must be writable before any source starts.
    if (!BeginCapture()) {
        // abandonStart() has already put the controls back, so leaving here means that no source
        // plays without a capture.
        return;
    }

    // The source, as the control panel names it now.
    const QString name = trimSpaces(m_host.fileNameText()).toUpper();
    m_scoreSource = false;
    if (m_host.cdSelected()) {
        m_host.PlayCdTrack(m_host.cdTrackText());
    } else if (name.endsWith(QLatin1String("MID"))) {
        m_host.PlayMidiFile(m_host.openFileName());
    } else {
        // A name ending in WAV in another letter case plays that file instead of the score.
        m_scoreSource = !name.endsWith(QLatin1String("WAV"));
        m_host.StartRecordingPlayback();
    }
    // Noted once the source runs: the note reaches the disk, which may take a while.
    if (m_takes) {
        m_takes->add(m_partialFile);
    }
    changed();
}

bool RecordingStudio::BeginCapture() {
    m_statusText = RecordingText::statusRecording();
    changed();
    const auto& formats = RecordingFormats();
    // m_formatIndex is -1 until loadControls() runs, so the index is checked before it reaches the
    // table.
    const int index = m_formatIndex >= 0 && m_formatIndex < static_cast<int>(formats.size())
                          ? m_formatIndex
                          : kDefaultFormatIndex;
    const RecordingFormat& format = formats[static_cast<std::size_t>(index)];

    if (m_media.MciCommand(command("open new type waveaudio alias capture")) != MciError::Ok) {
        m_prompt.tell(RecordingText::openError(), UserPrompt::Icon::Critical);
    }
    if (m_media.MciCommand(CaptureFormatCommand(format)) != MciError::Ok) {
        m_prompt.tell(RecordingText::formatError(), UserPrompt::Icon::Critical);
        m_media.MciCommand(command("close capture"));
    }
    // The take grows on disk beside the file it will be saved as.
    QString reply;
    const MciResult recording = m_media.MciCommand(
        QStringLiteral("record capture overwrite into ") + QuoteMediaName(m_fileText), &reply);
    if (recording == MciError::WriteFailed) {
        // The window is put back to idle before the message appears, so it does not claim to be
        // recording while the user reads. m_watch has not been set by this start, so no tick will
        // try to save.
        abandonStart();
        m_prompt.tell(StartFailureMessage(m_fileText, recording, reply),
                      UserPrompt::Icon::Critical);
        return false;
    }
    // The media layer picks the growing file's name, so it has to be asked. If the query fails the
    // name is empty, which both m_takes->add() and forgetPartialFile() pass over.
    m_partialFile = captureStatus("file");
    // From here on takeRunning() is true. start() announces it with its last changed(), after the
    // source has been started.
    m_watch = true;
    return true;
}

// Undoes what start() set, except m_statusVisible, which stays on so that "Not saved" can be read.
void RecordingStudio::abandonStart() {
    m_media.MciCommand(command("close capture"));
    setCaptions(RecordingText::startCaption());
    m_looks.setRecFace(FaceLook::Raised);
    m_statusText = RecordingText::statusNotSaved();
    m_formatListEnabled = true;
    m_fileBoxEnabled = true;
    changed();
}

// An empty result means either that the query failed or that there was nothing to report; callers
// cannot tell the two apart.
QString RecordingStudio::captureStatus(const char* item) {
    QString reply;
    if (m_media.MciCommand(QStringLiteral("status capture ") + QLatin1String(item), &reply) !=
        MciError::Ok) {
        return {};
    }
    return reply;
}

// Only asks for the end: MIDI playback stops at once, but the capture stays open until watchTick()
// sees "stop" in m_command1, normally within about 10 ms.
void RecordingStudio::requestStop() {
    setCaptions(RecordingText::startCaption());
    m_command1 = RecordingText::stop();
    m_host.setStopRequested(true);
    m_host.StopMidiFile();
    changed();
}

// While m_watch is on, turning "go" into "stop" ends the recording at the next tick, just as
// requestStop() does.
void RecordingStudio::command1Click() {
    m_cmdStart = RecordingText::startCaption();
    m_command1 = m_command1 == RecordingText::stop() ? RecordingText::go() : RecordingText::stop();
    changed();
}

void RecordingStudio::command3Click() {
    m_host.PlayMidiFile(m_host.openFileName());
}

void RecordingStudio::command5Click() {
    m_host.StopMidiFile();
}

void RecordingStudio::command6Click() {
    // Played as a plain sound: no badge, and the window stays usable while it plays.
    PlayWaveFile(m_media, trimSpaces(m_host.openFileName()));
}

void RecordingStudio::command2Click() {
    m_host.ShowSaveDialog(QStringLiteral("wav"));
}

void RecordingStudio::watchTick() {
    if (!m_watch) {
        return;
    }
    // Only a score recording ends by itself: the player's position means nothing for a CD track
    // or a MIDI file. It ends once the sound of the last column has been played out, which may
    // come a little after the tick (the player times its messages ahead), so the last column is
    // recorded whole however short it is.
    const bool selectionDone = m_scoreSource &&
                               m_host.playPosition() >= m_host.selectionLastColumn() &&
                               m_host.lastTickSounded();
    // A recording whose file could not grow has stopped by itself.
    if (m_command1 == RecordingText::stop() || selectionDone || !captureStatus("fault").isEmpty()) {
        FinishCapture();
    }
}

void RecordingStudio::finishTake() {
    if (m_watch) {
        FinishCapture();
    }
}

// Clears m_watch before the first command, so a further tick or finishTake() does nothing and the
// take is not saved twice.
void RecordingStudio::FinishCapture() {
    setCaptions(RecordingText::startCaption());
    m_command1 = RecordingText::stop();
    m_host.setStopRequested(true);
    m_watch = false;
    m_scoreSource = false;
    m_looks.setRecFace(FaceLook::Raised);

    m_media.MciCommand(command("stop capture"));
    // The fault must be read before the close below, because the alias no longer exists
    // afterwards. CutShortMessage() needs it as its reason.
    const QString fault = captureStatus("fault");
    QString reply;
    const MciResult saved =
        m_media.MciCommand(QStringLiteral("save capture ") + QuoteMediaName(m_fileText), &reply);
    m_media.MciCommand(command("close capture"));
    forgetPartialFile();

    // CutShort counts as kept: the status reads "Finished" and the message still tells the user
    // that the end is missing.
    const bool kept = saved == MciError::Ok || saved == MciError::CutShort;
    m_statusText = kept ? RecordingText::statusFinished() : RecordingText::statusNotSaved();
    m_formatListEnabled = true;
    m_fileBoxEnabled = true;
    m_command1 = RecordingText::go();
    // Announced before any message, so the window already shows the idle state behind it.
    changed();
    if (saved == MciError::CutShort) {
        m_prompt.tell(CutShortMessage(m_fileText, fault), UserPrompt::Icon::Critical);
    } else if (saved != MciError::Ok) {
        m_prompt.tell(SaveFailureMessage(m_fileText, saved, reply), UserPrompt::Icon::Critical);
    }
}

// No save is sent, so a running take is lost here. A caller that wants to keep it must call
// finishTake() first.
void RecordingStudio::unload() {
    m_watch = false;
    m_scoreSource = false;
    m_media.MciCommand(command("stop capture"));
    m_media.MciCommand(command("close capture"));
    forgetPartialFile();
    m_host.StopWaveFile();
    m_host.StopMidiFile();
    m_host.StopCdAudio();
    changed();
}

// Clearing the name makes a second call harmless, for instance unload() after FinishCapture().
void RecordingStudio::forgetPartialFile() {
    if (m_takes && !m_partialFile.isEmpty()) {
        m_takes->remove(m_partialFile);
    }
    m_partialFile.clear();
}

// The pointer handlers below leave the looks to m_looks and add only what it cannot know: whether
// the stop caption is shown and whether tips are allowed.
void RecordingStudio::recDown() {
    m_looks.recDown();
    changed();
}
void RecordingStudio::recUp() {
    m_looks.recUp();
    changed();
}
void RecordingStudio::recMove() {
    m_looks.recMove();
    changed();
}
void RecordingStudio::label1Down() {
    m_looks.label1Down();
    changed();
}
// The window calls this before toggle(), so stopShown() still tells the state from before the
// click.
void RecordingStudio::label1Up() {
    m_looks.label1Up(stopShown());
    changed();
}
void RecordingStudio::label1Move() {
    m_looks.label1Move(stopShown(), tipsAllowed());
    changed();
}
void RecordingStudio::closeDown() {
    m_looks.closeDown();
    changed();
}
void RecordingStudio::closeUp() {
    m_looks.closeUp();
    changed();
}
void RecordingStudio::label2Down() {
    m_looks.label2Down();
    changed();
}
void RecordingStudio::label2Up() {
    m_looks.label2Up();
    changed();
}
void RecordingStudio::label2Move() {
    m_looks.label2Move(tipsAllowed());
    changed();
}
void RecordingStudio::image2Down() {
    m_looks.image2Down();
    changed();
}
void RecordingStudio::image2Up() {
    m_looks.image2Up();
    changed();
}
void RecordingStudio::image2Move() {
    m_looks.image2Move(tipsAllowed());
    changed();
}
void RecordingStudio::backgroundMove() {
    m_looks.backgroundMove(stopShown(), tipsAllowed());
    changed();
}
void RecordingStudio::fileBoxMove() {
    m_looks.fileBoxMove(tipsAllowed());
    changed();
}
void RecordingStudio::formatListMove() {
    m_looks.formatListMove(tipsAllowed());
    changed();
}
void RecordingStudio::tipTextMove() {
    m_looks.tipTextMove();
    changed();
}
void RecordingStudio::tipTimerTick() {
    m_looks.tipTimerTick();
    changed();
}
void RecordingStudio::infoClick() {
    m_helpVisible = !m_helpVisible;
    changed();
}
void RecordingStudio::helpDoubleClick() {
    m_helpVisible = false;
    changed();
}

} // namespace orvante

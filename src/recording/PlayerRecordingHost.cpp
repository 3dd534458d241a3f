/*
 * Answers the recording studio by passing each request to the part that owns the matter: questions
 * about the panel go to the view, the selection to the document, position and stop request to the
 * player, and the media calls straight to the media sources. It keeps no playback state of its
 * own. The parts are held by reference, so they must outlive this object.
 */
#include "recording/PlayerRecordingHost.h"

#include "playback/MediaSources.h"
#include "playback/PlaybackCommands.h"
#include "playback/PlaybackView.h"
#include "playback/ScorePlayer.h"
#include "score/ScoreDocument.h"

namespace orvante {

PlayerRecordingHost::PlayerRecordingHost(PlaybackView& view, ScoreDocument& document,
                                         ScorePlayer& player, PlaybackCommands& commands,
                                         MediaSources& media, std::function<bool()> captionsOn)
    : m_view(view), m_document(document), m_player(player), m_commands(commands), m_media(media),
      m_captionsOn(std::move(captionsOn)) {}

QString PlayerRecordingHost::fileNameText() const {
    return m_view.fileNameText();
}
QString PlayerRecordingHost::openFileName() const {
    return m_view.openFileName();
}
bool PlayerRecordingHost::cdSelected() const {
    return m_view.cdSelected();
}
QString PlayerRecordingHost::cdTrackText() const {
    return m_view.cdTrackText();
}
// Without a captions function the switch counts as off.
bool PlayerRecordingHost::captionsOn() const {
    return m_captionsOn && m_captionsOn();
}
// The number comes from the document's selection, not from a widget.
double PlayerRecordingHost::selectionLastColumn() const {
    return m_document.Text4().number();
}
int PlayerRecordingHost::playPosition() const {
    return m_player.playPosition();
}
void PlayerRecordingHost::setStopRequested(bool stop) {
    m_player.setStopRequested(stop);
}
bool PlayerRecordingHost::lastTickSounded() const {
    return m_player.lastTickSounded();
}
// This start goes through the play commands rather than to the player directly, unlike the stop
// request above, which only sets the player's flag.
void PlayerRecordingHost::StartRecordingPlayback() {
    m_commands.StartRecordingPlayback();
}
void PlayerRecordingHost::PlayMidiFile(const QString& fileName) {
    m_media.PlayMidiFile(fileName);
}
void PlayerRecordingHost::StopMidiFile() {
    m_media.StopMidiFile();
}
void PlayerRecordingHost::PlayCdTrack(const QString& trackText) {
    m_media.PlayCdTrack(trackText);
}
void PlayerRecordingHost::StopCdAudio() {
    m_media.StopCdAudio();
}
void PlayerRecordingHost::StopWaveFile() {
    m_media.StopWaveFile();
}
// Until setSaveDialog has been given a function, the request is dropped without notice.
void PlayerRecordingHost::ShowSaveDialog(const QString& pattern) {
    if (m_saveDialog) {
        m_saveDialog(pattern);
    }
}

} // namespace orvante

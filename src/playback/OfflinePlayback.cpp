/*
 * Plays a score without a window, a sound device or real time and returns the messages sent on the
 * way. PlayOffline wires the player and the playback commands to substitutes: a port that records
 * each packed message with its millisecond, a view that keeps only the column counter, and a media
 * control that refuses every command. The virtual clock then runs the ticks. Settings have to be
 * applied to the document beforehand, since PlayOffline takes none.
 */
#include "playback/OfflinePlayback.h"

#include "media/MediaControl.h"
#include "midi/MidiOut.h"
#include "midi/MidiPort.h"
#include "playback/MediaSources.h"
#include "playback/PlaybackCommands.h"
#include "playback/PlaybackView.h"
#include "playback/ScorePlayer.h"
#include "playback/VirtualTickClock.h"
#include "score/ScoreDocument.h"

#include <cmath>

namespace orvante {

namespace {

// Collects the player's messages with their times. Its audio clock stands at frame 0, so a
// message's frame counts from the Play command; a message without a time is sent at the
// clock's present moment.
class CollectingPort : public MidiPort {
public:
    // The clock is held by reference, so it has to outlive the port; PlayOffline declares it
    // first.
    explicit CollectingPort(const VirtualTickClock& clock) : m_clock(clock) {}

    int deviceCount() const override { return 1; }
    MidiResult deviceName(int deviceId, QString* name) const override {
        // Accepts the mapper and the one device that deviceCount reports.
        if (deviceId != MapperId && deviceId != 0) {
            return MidiError::BadDeviceId;
        }
        if (name) {
            *name = QStringLiteral("offline playback");
        }
        return MidiError::Ok;
    }
    MidiResult open(int, MidiHandle* handle) override {
        *handle = 1;
        return MidiError::Ok;
    }
    MidiResult close(MidiHandle) override { return MidiError::Ok; }
    MidiResult shortMessage(MidiHandle, quint32 packed, std::optional<qint64> atFrame) override {
        // A frame already counts from Play, so it only needs scaling: FrameRate frames give 1000
        // ms. Without a frame the Play time is subtracted: the clock at 852 and Play at 250 give
        // 602.
        const qint64 ms = atFrame ? std::llround(static_cast<double>(*atFrame) * 1000.0 / FrameRate)
                                  : std::llround(m_clock.nowMs() - m_playMs);
        messages.push_back({ms, packed});
        return MidiError::Ok;
    }
    std::optional<qint64> clockFrame() const override { return 0; }

    void setPlayTime(double ms) { m_playMs = ms; }

    PlayedMessages messages;

private:
    const VirtualTickClock& m_clock;
    double m_playMs = 0.0;
};

class HeadlessView : public PlaybackView {
public:
    explicit HeadlessView(int* columns) : m_columns(columns) {}
    void setNumLabelRed(int, bool) override {}
    // toInt gives 0 for text that is not a number, so the count follows the last text set,
    // whatever it was.
    void setNoteCounter(const QString& text) override { *m_columns = text.toInt(); }
    bool scrollOn() const override { return false; }
    void ScrollStaffRight() override {}
    void lockStaves() override {}
    bool cdSelected() const override { return false; }
    QString fileNameText() const override { return {}; }
    QString cdTrackText() const override { return {}; }

private:
    int* m_columns;
};

class NoMedia : public MediaControl {
public:
    MciResult MciCommand(const QString&, QString* reply) override {
        // Clearing the reply keeps a caller from reading an old answer after the refusal.
        if (reply) {
            reply->clear();
        }
        return MciError::NotSupported;
    }
};

} // namespace

QStringList ApplyPlaybackSettings(ScoreDocument& document, const PlaybackSettings& settings) {
    QStringList notes;
    const auto setBox = [&notes](BoxText& box, const QString& text, const QString& what) {
        box.setText(text);
        // Reading the text back shows whether the box kept it; a difference from the input means
        // the box replaced it.
        if (box.text() != text) {
            notes.append(QStringLiteral("%1: \"%2\" became \"%3\"").arg(what, text, box.text()));
        }
    };
    if (settings.tempo) {
        setBox(document.Text6(), *settings.tempo, QStringLiteral("--tempo"));
    }
    if (settings.voices) {
        for (int v = 1; v <= 4; ++v) {
            document.setVoiceOn(v, (*settings.voices)[static_cast<std::size_t>(v - 1)]);
        }
    }
    for (int v = 1; v <= 4; ++v) {
        // Voices are numbered from 1, the settings arrays from 0.
        const auto i = static_cast<std::size_t>(v - 1);
        if (settings.instruments) {
            setBox(document.Inst(v), (*settings.instruments)[i],
                   QStringLiteral("--instruments (voice %1)").arg(v));
        }
        if (settings.octaves) {
            setBox(document.OctSet(v), (*settings.octaves)[i],
                   QStringLiteral("--octaves (voice %1)").arg(v));
        }
    }
    if (settings.first) {
        setBox(document.Text3(), *settings.first, QStringLiteral("--first"));
    }
    if (settings.last) {
        setBox(document.Text4(), *settings.last, QStringLiteral("--last"));
    }
    return notes;
}

OfflinePlaybackResult PlayOffline(ScoreDocument& document) {
    OfflinePlaybackResult result;
    VirtualTickClock clock;
    CollectingPort port(clock);
    MidiOut midi(port, nullptr);
    midi.OpenMidiOut(MidiOut::MIDI_MAPPER);
    HeadlessView view(&result.columnsPlayed);
    ScorePlayer player(document, midi, view, clock);
    NoMedia noMedia;
    MediaSources media(noMedia, nullptr);
    PlaybackCommands commands(document, midi, player, view, media);

    // Set before StartPlayback, because messages sent during that call without a frame are already
    // measured from this moment.
    port.setPlayTime(clock.nowMs());
    commands.StartPlayback();
    // A score ends within its selection (at most 999 columns); the bound only guards the loop.
    constexpr long long kMaxTicks = 1'000'000;
    clock.runUntilIdle(kMaxTicks);
    if (player.timerEnabled()) {
        // The timer stands still on an interval of 0: stop as the Stop command would.
        result.halted = true;
        player.setStopRequested(true);
        midi.AllSoundOff();
        player.setTimerEnabled(false);
    }
    // Taken only after the stop above, so that messages it sends through the port are included;
    // the move empties the port's list, which is not used again.
    result.messages = std::move(port.messages);
    return result;
}

} // namespace orvante

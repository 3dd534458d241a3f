#pragma once

#include "media/MediaControl.h"
#include "midi/MidiOut.h"
#include "playback/MediaSources.h"
#include "playback/PlaybackCommands.h"
#include "playback/PlaybackView.h"
#include "playback/ScorePlayer.h"
#include "playback/VirtualTickClock.h"
#include "score/ScoreDocument.h"
#include "support/FakeMediaControl.h"
#include "support/RecordingMidiPort.h"

#include <QList>
#include <QString>
#include <cmath>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <vector>

namespace orvante::test {

// The window as the player sees it, recording what it is told.
class RecordingPlaybackView : public PlaybackView {
public:
    void setNumLabelRed(int index, bool red) override {
        if (index >= 0 && index <= labelCount) {
            redLabels[index] = red;
        }
    }
    void setNoteCounter(const QString& text) override { noteCounter = text; }
    bool scrollOn() const override { return scroll; }
    void ScrollStaffRight() override { ++scrolls; }
    void lockStaves() override { ++locks; }
    bool cdSelected() const override { return cd; }
    QString fileNameText() const override { return text5; }
    QString cdTrackText() const override { return cdTrack; }

    QList<int> redIndexes() const {
        QList<int> red;
        for (const auto& [index, isRed] : redLabels) {
            if (isRed) {
                red.append(index);
            }
        }
        return red;
    }

    int labelCount = 35; // Num(0..34): one label more than the 34 columns
    std::map<int, bool> redLabels;
    QString noteCounter = QStringLiteral("0");
    bool scroll = true;
    int scrolls = 0;
    int locks = 0;
    bool cd = false;
    QString text5;
    QString cdTrack = QStringLiteral("1");
};

class RecordingWaveBadge : public WaveBadge {
public:
    void setBadgeVisible(bool v) override { visible = v; }
    void setBadgeText(const QString& t) override { texts.append(t); }
    void setProgressTimerEnabled(bool e) override { timerEnabled = e; }
    bool visible = false;
    bool timerEnabled = false;
    QStringList texts;
};

// One message as the tests read it.
struct Sent {
    int status = 0;
    int data1 = 0;
    int data2 = 0;
    std::optional<double> atMs; // the message's time in ms of the virtual clock
};

// A start-up document, the player on a virtual clock, the commands, a recording MIDI port whose
// audio clock reads frame 0 at virtual time 0, and a recording media layer.
class PlaybackFixture : public ::testing::Test {
protected:
    PlaybackFixture()
        : midi(port, nullptr), player(document, midi, view, clock), media(mediaControl, &badge),
          commands(document, midi, player, view, media) {
        port.setClockFrame(0);
        midi.OpenMidiOut(MidiOut::MIDI_MAPPER);
    }

    // Puts voice v's note of column c on staff row r.
    void setNote(int v, int c, int row) { document.score().setHeadTop(v, c, 60 * row - 75); }

    std::vector<Sent> sent() const {
        std::vector<Sent> out;
        for (const auto& m : port.messages) {
            Sent s;
            s.status = static_cast<int>(m.packed & 0xFF);
            s.data1 = static_cast<int>((m.packed >> 8) & 0xFF);
            s.data2 = static_cast<int>((m.packed >> 16) & 0xFF);
            if (m.atFrame) {
                // Whole milliseconds: the frames are the ideal times rounded to the frame.
                s.atMs = std::round(static_cast<double>(*m.atFrame) * 1000.0 / MidiPort::FrameRate);
            }
            out.push_back(s);
        }
        return out;
    }
    // Note ons with velocity > 0 on a channel, as (note, time).
    std::vector<std::pair<int, double>> noteOns(int channel) const {
        std::vector<std::pair<int, double>> out;
        for (const Sent& s : sent()) {
            if (s.status == 0x90 + channel && s.data2 > 0) {
                out.emplace_back(s.data1, s.atMs.value_or(-1.0));
            }
        }
        return out;
    }
    void clearSent() { port.messages.clear(); }
    // Plays to the end (or at most maxTicks ticks).
    void runToEnd(long long maxTicks = 100000) { clock.runUntilIdle(maxTicks); }

    ScoreDocument document;
    RecordingMidiPort port;
    MidiOut midi;
    RecordingPlaybackView view;
    VirtualTickClock clock;
    ScorePlayer player;
    FakeMediaControl mediaControl;
    RecordingWaveBadge badge;
    MediaSources media;
    PlaybackCommands commands;
};

// The 32 messages of AllSoundOff: controllers 120 and 123 on channels 0..15.
bool isAllSoundOffAt(const std::vector<Sent>& sent, std::size_t from);

} // namespace orvante::test

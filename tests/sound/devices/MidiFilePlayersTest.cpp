// The MIDI-file device against an independent player: each file is played through the device
// and rendered by the fluidsynth program on the same SoundFont, and the notes heard in both
// must start and end within 10 ms of each other.
#include "media/MediaControl.h"
#include "media/MediaPlayer.h"
#include "sound/SoundSystem.h"
#include "sound/engine/AudioEngine.h"
#include "sound/synth/SynthSource.h"
#include "support/MidiFileBuilder.h"
#include "support/SignalAnalysis.h"
#include "support/WavFile.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <ostream>

namespace orvante {
namespace {

using namespace orvante::test;

constexpr double kRate = AudioEngine::SampleRate;
constexpr double kToleranceSeconds = 0.010;
constexpr quint8 kOrgan = 16; // a drawbar organ: sounds at once, holds, ends at once
constexpr int kDivision = 480;
constexpr quint32 kDefaultTempo = 500000; // a beat of 480 ticks is half a second

// A small SoundFont, loaded by both players in a moment.
const QString& soundFont() {
    static const QString path = QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2");
    return path;
}

// A note heard: from its onset to the end of its release, in seconds.
struct Heard {
    double on = 0;
    double off = 0;
};

std::ostream& operator<<(std::ostream& out, const Heard& note) {
    return out << "[" << note.on << " s, " << note.off << " s]";
}

// The notes of a render whose notes are apart. The sound's level is its RMS over 20 ms (some
// periods of the lowest notes, so that it does not ripple with the wave); a note is
// a stretch above a twentieth of the render's loudest level, at least 60 ms from the next, and
// it is heard from where its level rises above a tenth of its own loudest to where it falls
// below that again (so that the two players' overall loudness does not matter).
std::vector<Heard> notesOf(const std::vector<float>& mono, double rate) {
    const auto half = static_cast<std::size_t>(0.010 * rate);
    std::vector<double> sums(mono.size() + 1, 0.0);
    for (std::size_t i = 0; i < mono.size(); ++i)
        sums[i + 1] = sums[i] + double(mono[i]) * double(mono[i]);
    std::vector<double> level(mono.size(), 0.0);
    for (std::size_t i = 0; i < mono.size(); ++i) {
        const std::size_t from = i > half ? i - half : 0;
        const std::size_t to = std::min(mono.size(), i + half);
        level[i] = std::sqrt((sums[to] - sums[from]) / static_cast<double>(to - from));
    }
    const double loudest = level.empty() ? 0.0 : *std::max_element(level.begin(), level.end());
    std::vector<std::pair<std::size_t, std::size_t>> stretches;
    const auto gap = static_cast<std::size_t>(0.06 * rate);
    for (std::size_t i = 0; loudest > 0 && i < level.size(); ++i) {
        if (level[i] <= 0.05 * loudest)
            continue;
        if (stretches.empty() || i - stretches.back().second > gap)
            stretches.emplace_back(i, i);
        stretches.back().second = i;
    }
    std::vector<Heard> notes;
    for (const auto& [first, last] : stretches) {
        const double peak =
            *std::max_element(level.begin() + static_cast<std::ptrdiff_t>(first),
                              level.begin() + static_cast<std::ptrdiff_t>(last) + 1);
        std::size_t on = first;
        while (level[on] <= 0.1 * peak)
            ++on;
        std::size_t off = last;
        while (level[off] <= 0.1 * peak)
            --off;
        notes.push_back({static_cast<double>(on) / rate, static_cast<double>(off) / rate});
    }
    return notes;
}

// The fluidsynth program's render of the file: as fast as it goes, no reverb or chorus.
std::optional<std::vector<float>> renderByFluidsynth(const QString& midiFile, const QString& wav) {
    QProcess fluidsynth;
    fluidsynth.setProcessChannelMode(QProcess::MergedChannels);
    fluidsynth.start(QStringLiteral("fluidsynth"),
                     {QStringLiteral("-n"), QStringLiteral("-i"), QStringLiteral("-q"),
                      QStringLiteral("-R"), QStringLiteral("0"), QStringLiteral("-C"),
                      QStringLiteral("0"), QStringLiteral("-r"), QString::number(kRate),
                      QStringLiteral("-F"), wav, soundFont(), midiFile});
    if (!fluidsynth.waitForFinished(60000) || fluidsynth.exitCode() != 0) {
        ADD_FAILURE() << "fluidsynth: " << fluidsynth.readAll().toStdString();
        return std::nullopt;
    }
    const std::optional<WavFile> read = ReadWav(wav);
    if (!read || read->samplesPerSecond != static_cast<int>(kRate)) {
        ADD_FAILURE() << "fluidsynth wrote no 44.1 kHz WAV file";
        return std::nullopt;
    }
    return ChannelOf(read->samples);
}

// One sound system for the whole test program: offline, on the small SoundFont, no effects.
SoundSystem& sound() {
    static SoundSystem system([] {
        SoundSystemOptions options;
        options.output = SoundSystemOptions::Output::Offline;
        options.soundFonts = {soundFont()};
        options.sequencerDevice = QStringLiteral("/nonexistent/seq");
        return options;
    }());
    return system;
}

struct DevicePlay {
    std::vector<float> mono;
    bool ended = false;   // the device said it had played the file to its end
    qint64 lengthMs = -1; // "status midi length", -1 when the file did not open
};

// Plays the file through the sequencer device, rendering until the device says it has reached
// the end (at most `limitSeconds`), then half a second more for the last releases.
DevicePlay playThroughDevice(const QString& file, double limitSeconds) {
    SoundSystem& system = sound();
    MediaControl& media = system.mediaControl();
    media.MciCommand(QStringLiteral("close all"));
    system.synth().setEffectsEnabled(false);
    system.engine().renderFrames(static_cast<int>(0.3 * kRate)); // the last test's tails die
    DevicePlay play;
    PlayMidiFile(media, file);
    QString length;
    if (media.MciCommand(QStringLiteral("status midi length"), &length) == MciError::Ok)
        play.lengthMs = length.toLongLong();
    std::vector<float> stereo;
    const int block = static_cast<int>(0.05 * kRate);
    for (double at = 0; at < limitSeconds && !play.ended; at += 0.05) {
        const std::vector<float> part = system.engine().renderFrames(block);
        stereo.insert(stereo.end(), part.begin(), part.end());
        QString mode;
        play.ended = media.MciCommand(QStringLiteral("status midi mode"), &mode) != MciError::Ok ||
                     mode == QLatin1String("stopped");
    }
    const std::vector<float> tail = system.engine().renderFrames(static_cast<int>(0.5 * kRate));
    stereo.insert(stereo.end(), tail.begin(), tail.end());
    StopMidiFile(media);
    play.mono = ChannelOf(stereo);
    return play;
}

// What both players must agree on: every note's onset and end within 10 ms.
void expectSameNotes(const std::vector<Heard>& ours, const std::vector<Heard>& theirs) {
    ASSERT_EQ(ours.size(), theirs.size()) << "notes heard through the device and by fluidsynth";
    double worst = 0;
    for (std::size_t i = 0; i < ours.size(); ++i) {
        EXPECT_NEAR(ours[i].on, theirs[i].on, kToleranceSeconds)
            << "onset of note " << i + 1 << ": " << ours[i] << " against " << theirs[i];
        EXPECT_NEAR(ours[i].off, theirs[i].off, kToleranceSeconds)
            << "end of note " << i + 1 << ": " << ours[i] << " against " << theirs[i];
        worst = std::max(
            {worst, std::fabs(ours[i].on - theirs[i].on), std::fabs(ours[i].off - theirs[i].off)});
    }
    std::cout << "[ figures  ] " << ours.size() << " notes, worst difference " << worst * 1000
              << " ms\n";
}

// The organ on the channels; a note from one tick to another.
void organOn(MidiFileBuilder& file, int track, std::initializer_list<quint8> channels) {
    for (quint8 channel : channels)
        file.message(track, 0, 0xC0 | channel, kOrgan);
}
void note(MidiFileBuilder& file, int track, quint8 channel, qint64 from, qint64 to, quint8 key) {
    file.message(track, from, 0x90 | channel, key, 100);
    file.message(track, to, 0x80 | channel, key, 0);
}

struct FileCase {
    const char* name;
    std::function<MidiFileBuilder()> build;
    int format;
    int notes;       // how many notes it holds
    qint64 lengthMs; // where its End of Track lies
    // What fluidsynth plays instead, where it cannot read the file itself; empty: the file.
    std::function<MidiFileBuilder()> sameMusic = {};
};

// Three tracks of notes taking turns, a beat apart, each half a beat long; the End of Track a
// beat after the last note.
MidiFileBuilder threeTracks() {
    MidiFileBuilder file(kDivision);
    for (quint8 t = 0; t < 3; ++t) {
        const int track = file.addTrack();
        organOn(file, track, {t});
        for (int k = 0; k < 4; ++k) {
            const qint64 at = (3 * k + t) * kDivision;
            note(file, track, t, at, at + kDivision / 2, static_cast<quint8>(60 + 2 * t + k));
        }
        file.endAt(track, 13 * kDivision);
    }
    return file;
}

const FileCase kWellFormed[] = {
    {"Format0TwoChannels",
     [] {
         MidiFileBuilder file(kDivision);
         const int track = file.addTrack();
         organOn(file, track, {0, 1});
         for (int k = 0; k < 6; ++k)
             note(file, track, static_cast<quint8>(k % 2), k * kDivision,
                  k * kDivision + kDivision / 2, static_cast<quint8>(60 + k));
         file.endAt(track, 7 * kDivision);
         return file;
     },
     0, 6, 3500},
    {"Format1SeveralTracks", threeTracks, 1, 12, 6500},
    {"RunningStatusAndNoteOnZeroAsNoteOff",
     [] {
         MidiFileBuilder file(kDivision);
         file.setRunningStatus(true);
         const int track = file.addTrack();
         organOn(file, track, {2});
         for (int k = 0; k < 6; ++k) {
             file.message(track, k * 360, 0x92, static_cast<quint8>(62 + k), 90);
             file.message(track, k * 360 + 200, 0x92, static_cast<quint8>(62 + k), 0);
         }
         file.endAt(track, 6 * 360);
         return file;
     },
     0, 6, 2250},
    {"TempoChanges",
     [] {
         MidiFileBuilder file(kDivision);
         const int conductor = file.addTrack();
         file.tempo(conductor, 0, kDefaultTempo);
         file.tempo(conductor, 2 * kDivision, 300000);
         file.tempo(conductor, 4 * kDivision, 800000);
         file.tempo(conductor, 6 * kDivision, 400000);
         const int voice = file.addTrack();
         organOn(file, voice, {0});
         for (int k = 0; k < 8; ++k)
             note(file, voice, 0, k * kDivision, k * kDivision + kDivision / 2,
                  static_cast<quint8>(60 + k));
         file.endAt(voice, 8 * kDivision);
         return file;
     },
     1, 8, 4000},
    {"TempoChangeWhileANoteSounds",
     [] {
         MidiFileBuilder file(kDivision);
         const int track = file.addTrack();
         organOn(file, track, {0});
         note(file, track, 0, 0, 2 * kDivision, 60); // 0.5 s, then 1.0 s at the slower tempo
         file.tempo(track, kDivision, 1000000);
         note(file, track, 0, 3 * kDivision, 3 * kDivision + kDivision / 4, 64);
         file.tempo(track, 3 * kDivision + kDivision / 2, 250000);
         note(file, track, 0, 4 * kDivision, 5 * kDivision, 67);
         file.endAt(track, 6 * kDivision);
         return file;
     },
     0, 3, 3625},
    {"TempoInATrackOtherThanTheFirst",
     [] {
         MidiFileBuilder file(kDivision);
         const int voice = file.addTrack();
         organOn(file, voice, {0});
         for (int k = 0; k < 6; ++k)
             note(file, voice, 0, k * kDivision, k * kDivision + kDivision / 2,
                  static_cast<quint8>(60 + k));
         file.endAt(voice, 6 * kDivision);
         const int tempos = file.addTrack();
         file.tempo(tempos, 0, 700000);
         file.tempo(tempos, 3 * kDivision + kDivision / 4, 400000); // while the fourth sounds
         return file;
     },
     1, 6, 3375},
    {"SysExAndMetaEvents",
     [] {
         MidiFileBuilder file(kDivision);
         file.setRunningStatus(true);
         const int track = file.addTrack();
         file.meta(track, 0, 0x03, QByteArray("Organ part"));
         file.meta(track, 0, 0x58, QByteArray("\x04\x02\x18\x08", 4));
         file.meta(track, 0, 0x59, QByteArray("\x00\x00", 2));
         file.sysex(track, 0, QByteArray("\x7D\x01\x02\x03\xF7", 5));
         organOn(file, track, {0});
         for (int k = 0; k < 5; ++k) {
             const qint64 at = k * kDivision;
             note(file, track, 0, at, at + kDivision / 2, static_cast<quint8>(60 + k));
             file.meta(track, at + kDivision / 4, 0x06, QByteArray("marker"));
             file.sysex(track, at + kDivision / 3, QByteArray(150, '\x11') + '\xF7');
             file.meta(track, at + kDivision / 3, 0x7F, QByteArray(200, '\x01'));
             file.meta(track, at + kDivision / 3, 0x01, QByteArray("text"));
         }
         file.endAt(track, 6 * kDivision);
         return file;
     },
     0, 5, 3000},
    // fluidsynth 2.3 gives up at a chunk of another kind before a track (after skipping it, it
    // takes the next chunk's name for its length), so it plays the same tracks without them.
    {"UnknownChunks",
     [] {
         MidiFileBuilder file = threeTracks();
         file.addForeignChunk(0, "XFIH", QByteArray(12, '\x55'));
         file.addForeignChunk(2, "Junk", QByteArray("MTrk\x00\x00\x00\x10", 8));
         file.addForeignChunk(3, "ZZZZ", QByteArray());
         return file;
     },
     1, 12, 6500, threeTracks},
    {"EventsOnTheLastTick", // the last note-offs and a controller share the End of Track's tick
     [] {
         MidiFileBuilder file(kDivision);
         const int track = file.addTrack();
         organOn(file, track, {0, 1});
         note(file, track, 0, 0, kDivision, 60);
         file.message(track, 2 * kDivision, 0x90, 64, 100);
         file.message(track, 2 * kDivision, 0x91, 67, 100);
         file.message(track, 3 * kDivision, 0x80, 64, 0);
         file.message(track, 3 * kDivision, 0x81, 67, 0);
         file.message(track, 3 * kDivision, 0xB0, 7, 100);
         return file;
     },
     0, 2, 1500},
    {"ALongFile", // 200 notes over 100 s with the tempo changing every 40
     [] {
         MidiFileBuilder file(kDivision);
         const int conductor = file.addTrack();
         const quint32 tempos[] = {500000, 450000, 520000, 480000, 550000};
         for (int t = 0; t < 5; ++t)
             file.tempo(conductor, t * 40 * kDivision, tempos[t]);
         const int voice = file.addTrack();
         organOn(file, voice, {0, 1});
         for (int k = 0; k < 200; ++k)
             note(file, voice, static_cast<quint8>(k % 2), k * kDivision,
                  k * kDivision + kDivision / 2, static_cast<quint8>(55 + k % 17));
         file.endAt(voice, 200 * kDivision);
         return file;
     },
     1, 200, 20000 + 18000 + 20800 + 19200 + 22000},
};

class MidiFilePlayersTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

// Every feature real files use: the device plays each note where fluidsynth plays it, reports the
// file's length and says it has reached the end only once the last tick's events have gone out.
TEST_F(MidiFilePlayersTest, WellFormedFilesSoundAsFluidsynthPlaysThem) {
    for (const FileCase& c : kWellFormed) {
        SCOPED_TRACE(c.name);
        const QString mid = path(QString::fromLatin1(c.name) + QStringLiteral(".mid"));
        ASSERT_TRUE(c.build().write(mid, c.format));
        QString heard = mid;
        if (c.sameMusic) {
            heard = path(QString::fromLatin1(c.name) + QStringLiteral("-same.mid"));
            ASSERT_TRUE(c.sameMusic().write(heard, c.format));
        }
        const auto theirs = renderByFluidsynth(heard, path(QStringLiteral("fluidsynth.wav")));
        ASSERT_TRUE(theirs.has_value());
        const std::vector<Heard> expected = notesOf(*theirs, kRate);
        ASSERT_EQ(expected.size(), static_cast<std::size_t>(c.notes)) << "fluidsynth's render";

        const DevicePlay play =
            playThroughDevice(mid, static_cast<double>(c.lengthMs) / 1000.0 + 5.0);
        EXPECT_TRUE(play.ended);
        EXPECT_EQ(play.lengthMs, c.lengthMs);
        expectSameNotes(notesOf(play.mono, kRate), expected);
    }
}

// Offsets in a file the builder wrote: where the n-th track chunk begins.
qsizetype trackAt(const QByteArray& file, int n) {
    qsizetype at = 14;
    for (int i = 0; i < n; ++i)
        at += 8 + static_cast<qsizetype>(qFromBigEndian<quint32>(file.constData() + at + 4));
    return at;
}

// Damaged files play what can be read, as other players do: the device plays the same notes
// fluidsynth plays from the file as it would be whole (or from its readable part), ends, and
// tells no one. A file that is no MIDI file at all stays silent.
TEST_F(MidiFilePlayersTest, DamagedFilesPlayWhatCanBeRead) {
    const QByteArray whole = threeTracks().bytes(1);
    // The last track up to the note-off of its third note: the file is cut in the delta time of
    // the note after it.
    const auto lastTrackUpTo = [](int notes) {
        MidiFileBuilder file(kDivision);
        for (quint8 t = 0; t < 3; ++t) {
            const int track = file.addTrack();
            organOn(file, track, {t});
            for (int k = 0; k < (t == 2 ? notes : 4); ++k) {
                const qint64 at = (3 * k + t) * kDivision;
                note(file, track, t, at, at + kDivision / 2, static_cast<quint8>(60 + 2 * t + k));
            }
            if (t != 2)
                file.endAt(track, 13 * kDivision);
        }
        return file;
    };
    const QByteArray cutPart = lastTrackUpTo(3).bytes(1);
    // The last track's events as far as the readable file has them (all but its End of Track),
    // and one byte more.
    const qsizetype body = trackAt(whole, 2) + 8;
    const qsizetype kept = cutPart.size() - (trackAt(cutPart, 2) + 8) - 4;
    ASSERT_EQ(whole.mid(body, kept), cutPart.mid(trackAt(cutPart, 2) + 8, kept));
    const QByteArray cut = whole.left(body + kept + 1);

    const qsizetype first = trackAt(whole, 0);
    const qsizetype last = trackAt(whole, 2);
    const auto withLength = [&whole](qsizetype track, qint64 change) {
        QByteArray bytes = whole;
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + track + 4);
        qToBigEndian<quint32>(static_cast<quint32>(length + change), bytes.data() + track + 4);
        return bytes;
    };
    QByteArray fiveTracks = whole;
    fiveTracks[11] = 5;

    struct Damaged {
        const char* name;
        QByteArray bytes;
        QByteArray readable; // the well-formed file of what should play; empty: nothing
    };
    const Damaged cases[] = {
        {"LastTrackCutShort", cut, cutPart},
        {"FileEndsInsideTheLastTrack", whole.left(whole.size() - 2), whole},
        {"TrackLengthTooLong", withLength(first, 40), whole},
        {"TrackLengthTooShort", withLength(first, -7), whole},
        {"LastTrackLengthPastTheEnd", withLength(last, 1000), whole},
        {"FewerTracksThanTheHeaderSays", fiveTracks, whole},
        {"BytesAfterTheLastTrack", whole + QByteArray("\x00\xFF\x13garbage MTrk\x01", 16), whole},
        {"NoMidiFile", QByteArray("RIFF\x10\x00\x00\x00RMIDdata", 16), QByteArray()},
        {"HeaderCutShort", whole.left(12), QByteArray()},
    };
    for (const Damaged& c : cases) {
        SCOPED_TRACE(c.name);
        const QString damaged = path(QString::fromLatin1(c.name) + QStringLiteral(".mid"));
        QFile out(damaged);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(c.bytes);
        out.close();

        const DevicePlay play = playThroughDevice(damaged, 12.0);
        EXPECT_TRUE(play.ended) << "the device did not reach the end";
        const std::vector<Heard> ours = notesOf(play.mono, kRate);
        if (c.readable.isEmpty()) {
            EXPECT_EQ(play.lengthMs, -1);
            EXPECT_LT(Peak(play.mono), 1e-4) << "a file that is no MIDI file made a sound";
            continue;
        }
        const QString readable = path(QString::fromLatin1(c.name) + QStringLiteral("-whole.mid"));
        QFile readableFile(readable);
        ASSERT_TRUE(readableFile.open(QIODevice::WriteOnly));
        readableFile.write(c.readable);
        readableFile.close();
        const auto theirs = renderByFluidsynth(readable, path(QStringLiteral("fluidsynth.wav")));
        ASSERT_TRUE(theirs.has_value());
        const std::vector<Heard> expected = notesOf(*theirs, kRate);
        ASSERT_GE(expected.size(), 10u) << "fluidsynth's render of the readable file";
        expectSameNotes(ours, expected);
    }
}

} // namespace
} // namespace orvante

// Renders the same four-voice piece offline through the sound engine and through the
// synthesizer's command-line fast render, side by side, and prints the speed ratio.
//
//   RenderVsCommandLine [seconds of music] [rounds]
#include "media/MediaControl.h"
#include "media/MediaPlayer.h"
#include "sound/SoundSystem.h"
#include "sound/engine/AudioEngine.h"
#include "sound/synth/SoundFontLocator.h"
#include "sound/synth/SynthSource.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <sndfile.h>
#include <vector>

using namespace orvante;
using Clock = std::chrono::steady_clock;

namespace {

// Appends the low `size` bytes of `value`, most significant first, which is the byte order of
// numbers in a MIDI file: putBig(file, 480, 2) appends 01 E0.
void putBig(QByteArray& out, quint32 value, int size) {
    for (int i = size - 1; i >= 0; --i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Appends a MIDI variable-length number: groups of 7 bits, highest group first, with the top bit
// set on every byte but the last. The loop peels groups from the low end, so each one is
// prepended: 200 = 1 x 128 + 72 becomes 81 48, while 120 stays the single byte 78. Zero still
// gives one byte.
void putVariable(QByteArray& out, quint32 value) {
    QByteArray bytes;
    bytes.prepend(static_cast<char>(value & 0x7F));
    while ((value >>= 7) != 0)
        bytes.prepend(static_cast<char>((value & 0x7F) | 0x80));
    out.append(bytes);
}

// Four voices on channels 1-4, each moving to a new note every beat unit, like a score.
QByteArray FourVoicePiece(int seconds) {
    const int programs[4] = {0, 40, 42, 73};
    const int steps[4] = {1, 2, 1, 4}; // beat units of 125 ms per note
    QByteArray track;
    // `two` marks a message of two bytes in total, such as a program change, which must not get a
    // second data byte. The status byte is written for every event, so no running status is relied
    // on.
    auto event = [&](quint32 delta, int status, int d1, int d2, bool two) {
        putVariable(track, delta);
        track.append(static_cast<char>(status));
        track.append(static_cast<char>(d1));
        if (!two)
            track.append(static_cast<char>(d2));
    };
    // The low half of the status byte counts channels from 0, so 0xC1 to 0xC4 and 0x91 to 0x94
    // address the same four channels.
    for (int v = 0; v < 4; ++v)
        event(0, 0xC1 + v, programs[v], 0, true);
    const int units = seconds * 8; // 8 units a second at 120 ticks a unit, 960 ticks a second
    int previous[4] = {-1, -1, -1, -1};
    // Ticks since the last event written. The first event of a moment takes them all and resets
    // this to 0, so the other events of that moment follow with delta 0.
    quint32 pending = 0;
    for (int u = 0; u < units; ++u) {
        for (int v = 0; v < 4; ++v) {
            if (u % steps[v] != 0)
                continue;
            // Stays between 48 and 82, as the last term is 0 to 13. For v = 1 and u = 2 it is 48 +
            // 7 + 8 = 63.
            const int note = 48 + v * 7 + (u * (v + 3)) % 14;
            // The voice's old note ends, as a note-on with velocity 0, before its new one starts,
            // so a voice holds one note at a time.
            if (previous[v] >= 0) {
                event(pending, 0x91 + v, previous[v], 0, false);
                pending = 0;
            }
            event(pending, 0x91 + v, note, 110, false);
            pending = 0;
            previous[v] = note;
        }
        pending += 120;
    }
    // `pending` is 120 here, so the last notes end one unit after the final step. Every voice
    // plays at u = 0, so `previous` holds real notes as long as `seconds` is at least 1; main
    // passes 10 or more.
    for (int v = 0; v < 4; ++v) {
        event(pending, 0x91 + v, previous[v], 0, false);
        pending = 0;
    }
    // The explicit length is needed because the data starts with a zero byte, which would
    // otherwise end the string at once.
    track.append(QByteArray("\x00\xFF\x2F\x00", 4));
    QByteArray file("MThd");
    putBig(file, 6, 4);
    putBig(file, 0, 2);
    putBig(file, 1, 2);
    putBig(file, 480, 2); // 480 ticks a quarter at 120 a minute: 960 ticks a second
    file.append("MTrk");
    // The chunk's length stands before its data, so the track is built completely before the file
    // is put together.
    putBig(file, static_cast<quint32>(track.size()), 4);
    file.append(track);
    return file;
}

// Wall time of the whole process, so starting it and loading the SoundFont count too. Returns -1
// when it cannot be started, runs longer than ten minutes or exits with an error code.
double CommandLineSeconds(const QString& soundFont, const QString& midi, const QString& out) {
    const auto t0 = Clock::now();
    QProcess process;
    process.start(QStringLiteral("fluidsynth"),
                  {QStringLiteral("-ni"), QStringLiteral("-q"), QStringLiteral("-F"), out,
                   QStringLiteral("-r"), QStringLiteral("44100"), soundFont, midi});
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return -1.0;
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

// Seconds. The two are kept apart to show the rendering speed alone, but only their sum compares
// with the command line's time.
struct EngineTimes {
    double load = 0.0;
    double render = 0.0;
};

// Loads the SoundFont, plays the file through the sequencer and renders blocks of
// blockFrames into a 16-bit WAV file, as the command line does.
EngineTimes EngineSeconds(const QString& soundFont, const QString& midi, const QString& out,
                          int blockFrames) {
    EngineTimes times;
    const auto t0 = Clock::now();
    SoundSystemOptions options;
    options.output = SoundSystemOptions::Output::Offline;
    options.soundFonts = {soundFont};
    SoundSystem sound(options);
    const auto t1 = Clock::now();
    PlayMidiFile(sound.mediaControl(), midi);
    QString length;
    sound.mediaControl().MciCommand(QStringLiteral("status midi length"), &length);
    // The length is in milliseconds. The product needs 64 bits: 180,000 ms at 44,100 frames a
    // second passes through 7,938,000,000 before the division.
    const qint64 frames = length.toLongLong() * AudioEngine::SampleRate / 1000;
    SF_INFO info{};
    info.samplerate = AudioEngine::SampleRate;
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(QFile::encodeName(out).constData(), SFM_WRITE, &info);
    std::vector<float> buffer(static_cast<std::size_t>(blockFrames) * 2);
    for (qint64 done = 0; done < frames; done += blockFrames) {
        // The last block is cut to what is left: 7,938,000 frames in blocks of 8192 end with one
        // of 8144.
        const int count = static_cast<int>(std::min<qint64>(blockFrames, frames - done));
        sound.engine().render(buffer.data(), count);
        sf_writef_float(file, buffer.data(), count);
    }
    // Closed before the clock is read, so finishing the file counts as rendering time, as it does
    // for the command line.
    sf_close(file);
    const auto t2 = Clock::now();
    times.load = std::chrono::duration<double>(t1 - t0).count();
    times.render = std::chrono::duration<double>(t2 - t1).count();
    return times;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Text that is not a number reads as 0 and so becomes the minimum of 10 seconds, or of one
    // round below.
    const int seconds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 180;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
    const QString soundFont = FindSoundFont();
    if (soundFont.isEmpty()) {
        std::fprintf(stderr, "No SoundFont found.\n");
        return 1;
    }
    QTemporaryDir dir;
    const QString midi = dir.filePath(QStringLiteral("four-voices.mid"));
    QFile file(midi);
    if (!file.open(QIODevice::WriteOnly) || file.write(FourVoicePiece(seconds)) < 0)
        return 1;
    // Closed here so that the whole piece is on disk before the other process and the engine open
    // it by name.
    file.close();

    std::printf("SoundFont %s, %d s of four-voice music, best of %d rounds\n",
                qPrintable(soundFont), seconds, rounds);
    double bestCli = 1e9;
    EngineTimes bestLarge{1e9, 1e9};
    EngineTimes bestSmall{1e9, 1e9};
    for (int r = 0; r < rounds; ++r) {
        const double cli =
            CommandLineSeconds(soundFont, midi, dir.filePath(QStringLiteral("cli.wav")));
        if (cli < 0) {
            std::fprintf(stderr, "The fluidsynth command failed.\n");
            return 1;
        }
        const EngineTimes large =
            EngineSeconds(soundFont, midi, dir.filePath(QStringLiteral("large.wav")), 8192);
        const EngineTimes small =
            EngineSeconds(soundFont, midi, dir.filePath(QStringLiteral("small.wav")), 64);
        std::printf("round %d: command line %.3f s; engine (8192-frame calls) load %.3f + render "
                    "%.3f s; engine (64-frame calls) load %.3f + render %.3f s\n",
                    r + 1, cli, large.load, large.render, small.load, small.render);
        // Minimums, since other load on the machine only adds time. Load and render are minimized
        // separately, so the two bests may come from different rounds.
        bestCli = std::min(bestCli, cli);
        bestLarge.load = std::min(bestLarge.load, large.load);
        bestLarge.render = std::min(bestLarge.render, large.render);
        bestSmall.load = std::min(bestSmall.load, small.load);
        bestSmall.render = std::min(bestSmall.render, small.render);
    }
    // Above 1 the engine is faster: 6 s against 1 s of load and 4 s of render gives 1.20. Only the
    // large-call ratio decides the goal line; the 64-frame one is just printed.
    const double ratioLarge = bestCli / (bestLarge.load + bestLarge.render);
    const double ratioSmall = bestCli / (bestSmall.load + bestSmall.render);
    const double realTime = seconds / bestLarge.render;
    std::printf("speed vs command line (load + render, both sides): large calls %.2fx, "
                "64-frame calls %.2fx (goal >= 1.20x)\n",
                ratioLarge, ratioSmall);
    std::printf("engine render alone: %.1fx real time\n", realTime);
    std::printf("%s\n", ratioLarge >= 1.2 ? "GOAL MET" : "GOAL NOT MET");
    return 0;
}

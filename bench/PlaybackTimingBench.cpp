// Real-time playback timing: plays a score of 200 columns of 152 ms through the built-in
// synthesizer pulled by the null clock, records the output with the capture device, finds every
// note onset in the recording and compares it with the note's ideal time.
//
//   PlaybackTimingBench [--mode ideal|chained-precise|chained-coarse] [--columns N]
//
// "ideal" is the score player; the two chained modes are the plain window-timer player for
// comparison (a single-shot timer re-armed with the column's length at every tick, messages sent
// at once). Prints the worst and median deviation from the ideal onset times and the drift.

#include "media/MediaControl.h"
#include "midi/MidiOut.h"
#include "playback/MediaSources.h"
#include "playback/PlaybackCommands.h"
#include "playback/PlaybackView.h"
#include "playback/PreciseTickClock.h"
#include "playback/ScorePlayer.h"
#include "score/ScoreDocument.h"
#include "sound/SoundSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMetaObject>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

using namespace orvante;

namespace {

class BenchView : public PlaybackView {
public:
    void setNumLabelRed(int, bool) override {}
    void setNoteCounter(const QString&) override {}
    bool scrollOn() const override { return false; }
    void ScrollStaffRight() override {}
    void lockStaves() override {}
    bool cdSelected() const override { return false; }
    QString fileNameText() const override { return {}; }
    QString cdTrackText() const override { return {}; }
};

// 16-bit PCM samples of a WAV file's data chunk, averaged to mono.
std::vector<float> readWaveMono(const QString& name, int* rate) {
    QFile file(name);
    std::vector<float> mono;
    if (!file.open(QIODevice::ReadOnly)) {
        return mono;
    }
    const QByteArray b = file.readAll();
    const auto u32 = [&b](qsizetype i) {
        return static_cast<quint32>(static_cast<quint8>(b[i])) |
               static_cast<quint32>(static_cast<quint8>(b[i + 1])) << 8 |
               static_cast<quint32>(static_cast<quint8>(b[i + 2])) << 16 |
               static_cast<quint32>(static_cast<quint8>(b[i + 3])) << 24;
    };
    int channels = 2;
    qsizetype i = 12;
    while (i + 8 <= b.size()) {
        const QByteArray id = b.mid(i, 4);
        const auto size = static_cast<qsizetype>(u32(i + 4));
        if (id == "fmt ") {
            channels = static_cast<quint8>(b[i + 10]);
            *rate = static_cast<int>(u32(i + 12));
        } else if (id == "data") {
            const qsizetype frames = std::min(size, b.size() - i - 8) / (2 * channels);
            mono.resize(static_cast<std::size_t>(frames));
            const char* p = b.constData() + i + 8;
            for (qsizetype f = 0; f < frames; ++f) {
                float sum = 0;
                for (int c = 0; c < channels; ++c) {
                    qint16 s = 0;
                    std::memcpy(&s, p + (f * channels + c) * 2, 2);
                    sum += static_cast<float>(s) / 32768.0f;
                }
                mono[static_cast<std::size_t>(f)] = sum / static_cast<float>(channels);
            }
            break;
        }
        i += 8 + size + (size & 1);
    }
    return mono;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QString mode = QStringLiteral("ideal");
    int columns = 200;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--mode") == 0) {
            mode = QString::fromLatin1(argv[i + 1]);
        } else if (std::strcmp(argv[i], "--columns") == 0) {
            columns = std::atoi(argv[i + 1]);
        }
    }

    SoundSystemOptions options;
    options.output = SoundSystemOptions::Output::NullClock;
    options.sequencerDevice.clear();
    SoundSystem sound(options);
    MidiOut midi(sound.midiPort(), nullptr);
    if (!midi.OpenMidiOut(MidiOut::MIDI_MAPPER)) {
        std::fprintf(stderr, "no built-in synthesizer\n");
        return 1;
    }
    MediaControl& media = sound.mediaControl();

    // The score: every column a woodblock note (a sharp attack, a short decay), beat 1 at base
    // tempo 150, so every column lasts 150 x 1.01 = 151.5 -> 152 ms.
    ScoreDocument document;
    if (columns > 34) {
        document.score().AddColumns(columns - 34);
    }
    for (int c = 1; c <= columns; ++c) {
        document.score().setHeadTop(1, c, 60 * (3 + c % 8) - 75);
        document.score().setBeatText(1, c, QStringLiteral("1"));
    }
    // Past the last column, so the last column sounds its full length too.
    document.Text4().setText(QString::number(columns + 1));
    document.Inst(1).setText(QStringLiteral("115"));
    constexpr double kColumnMs = 152.0;

    const QString wave = QDir::temp().filePath(
        QStringLiteral("orvante-timing-%1.wav").arg(QCoreApplication::applicationPid()));
    media.MciCommand(QStringLiteral("open new type waveaudio alias capture"));
    media.MciCommand(QStringLiteral("set capture samplespersec 44100 bitspersample 16 channels 2"));
    media.MciCommand(QStringLiteral("record capture"));

    BenchView view;
    PreciseTickClock clock;
    ScorePlayer player(document, midi, view, clock);
    player.setLookAheadMs(50.0);
    MediaSources sources(media, nullptr);
    PlaybackCommands commands(document, midi, player, view, sources);

    QTimer chained;
    int chainedColumn = 0;
    if (mode == QLatin1String("ideal")) {
        // The handler runs on the player's thread: the quit is timed on the main one.
        player.setStoppedHandler([] {
            QMetaObject::invokeMethod(
                qApp, [] { QTimer::singleShot(1500, qApp, &QCoreApplication::quit); });
        });
        QTimer::singleShot(300, [&] { commands.StartPlayback(); });
    } else {
        // The plain window timer: re-armed with the interval at every tick.
        chained.setSingleShot(true);
        chained.setTimerType(mode == QLatin1String("chained-coarse") ? Qt::CoarseTimer
                                                                     : Qt::PreciseTimer);
        QObject::connect(&chained, &QTimer::timeout, [&] {
            ++chainedColumn;
            if (chainedColumn > columns) {
                midi.AllSoundOff();
                QTimer::singleShot(1500, qApp, &QCoreApplication::quit);
                return;
            }
            chained.start(static_cast<int>(kColumnMs));
            midi.NoteOff(1, 0);
            midi.NoteOn(1, document.score().pitch(1, chainedColumn), 127);
        });
        QTimer::singleShot(300, [&] {
            midi.SelectProgram(1, 0, 115);
            for (int v = 1; v <= 4; ++v) {
                document.score().RebuildPitches(v);
            }
            chained.start(150);
        });
    }
    QCoreApplication::exec();

    media.MciCommand(QStringLiteral("stop capture"));
    const MciResult saved = media.MciCommand(QStringLiteral("save capture \"%1\"").arg(wave));
    media.MciCommand(QStringLiteral("close capture"));
    int rate = 44100;
    const std::vector<float> mono = readWaveMono(wave, &rate);
    if (qEnvironmentVariableIsEmpty("ORVANTE_KEEP_CAPTURE")) {
        QFile::remove(wave);
    } else {
        std::printf("capture kept in %s\n", qPrintable(wave));
    }
    if (saved != MciError::Ok || mono.empty()) {
        std::fprintf(stderr, "the capture failed (%u)\n", saved);
        return 1;
    }

    // Onsets: the first sample of each note above the threshold, at least 100 ms after the
    // previous onset (a woodblock strikes at once and rings on well below the threshold).
    constexpr float kThreshold = 0.08f;
    const auto refractory = static_cast<std::size_t>(0.100 * rate);
    std::vector<double> onsets;
    std::size_t next = 0;
    for (std::size_t i = 0; i < mono.size(); ++i) {
        if (i >= next && std::fabs(mono[i]) > kThreshold) {
            onsets.push_back(static_cast<double>(i) * 1000.0 / rate);
            next = i + refractory;
        }
    }
    if (onsets.size() != static_cast<std::size_t>(columns)) {
        std::printf("mode %s: found %zu onsets for %d columns\n", qPrintable(mode), onsets.size(),
                    columns);
    }
    const std::size_t n = std::min(onsets.size(), static_cast<std::size_t>(columns));
    if (n < 2) {
        return 1;
    }
    // Deviation from the ideal grid, with the grid placed by the median offset.
    std::vector<double> offsets;
    for (std::size_t k = 0; k < n; ++k) {
        offsets.push_back(onsets[k] - static_cast<double>(k) * kColumnMs);
    }
    const double origin = median(offsets);
    double worst = 0.0;
    std::vector<double> absDeviation;
    for (const double o : offsets) {
        worst = std::max(worst, std::fabs(o - origin));
        absDeviation.push_back(std::fabs(o - origin));
    }
    // Drift: the last onsets against the first (means of ten).
    double head = 0.0;
    double tail = 0.0;
    const std::size_t m = std::min<std::size_t>(10, n / 2);
    for (std::size_t k = 0; k < m; ++k) {
        head += offsets[k];
        tail += offsets[n - 1 - k];
    }
    const double drift = (tail - head) / static_cast<double>(m);
    const double span = onsets[n - 1] - onsets[0];
    std::printf("mode %-15s onsets %3zu  worst %7.3f ms  median %6.3f ms  drift %+8.3f ms  "
                "span %9.3f ms (ideal %9.3f)\n",
                qPrintable(mode), n, worst, median(absDeviation), drift, span,
                static_cast<double>(n - 1) * kColumnMs);
    return 0;
}

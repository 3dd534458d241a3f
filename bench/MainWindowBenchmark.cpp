// Main window construction: from the end of the start window's wait to the window shown
// (building every control, loading the artwork, filling the lists, opening the MIDI output).
// Goal: under 300 ms. Run with QT_QPA_PLATFORM=offscreen for a headless figure.
//
// Editing a 100,000-column score in the whole window, without (argument 0) and with (1) the copy
// of the unsaved work being kept: a note clicked on a staff, and keys typed into the tempo box,
// each followed by the events it causes (the repaint, and the copy's timer when it is due).
// Goal: the copy makes neither slower by more than 1 ms, also at its worst. The time the copy
// takes on the window's thread and on its worker is measured alone too. Each case prints the
// process's resident memory when it ends (run one case per process to compare memory).
#include "BenchScores.h"
#include "app/ControlPanel.h"
#include "app/MainWindow.h"
#include "app/ProgramWindow.h"
#include "files/AtomicFileWriter.h"
#include "files/UnsavedWork.h"
#include "look/Artwork.h"
#include "look/Twips.h"
#include "media/MediaControl.h"
#include "midi/NullMidiPort.h"
#include "score/PitchGrid.h"
#include "score/ScoreDocument.h"
#include "staff/ui/StaffController.h"
#include "staff/ui/StaffEditor.h"
#include "staff/ui/StaffView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <vector>

using namespace orvante;

namespace {

class SilentMedia : public MediaControl {
public:
    MciResult MciCommand(const QString&, QString*) override { return MciError::Ok; }
};

void MainWindowConstruction(benchmark::State& state) {
    NullMidiPort port;
    SilentMedia media;
    for (auto _ : state) {
        // A fresh artwork cache each time: the first construction of a run loads every drawing.
        Artwork art(Artwork::defaultFolder());
        MainWindow window(art, port, media);
        window.load();
        QApplication::processEvents(); // the first paint
        benchmark::DoNotOptimize(window.isVisible());
    }
}
BENCHMARK(MainWindowConstruction)->Unit(benchmark::kMillisecond);

constexpr int kColumns = 100'000;

// The resident memory of this process in MiB.
double residentMiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) {
        return 0.0;
    }
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:")) {
            return line.mid(6).trimmed().split(' ').front().toDouble() / 1024.0;
        }
    }
    return 0.0;
}

// Notes in every voice, beat values that vary: every column is really written.
void fillScore(ScoreDocument& doc) {
    Score& score = doc.score();
    score.AddColumns(kColumns - score.NoteCount());
    doc.NoteMax().setText(QString::number(score.NoteCount()));
    FillBenchNotes(score);
}

// The whole program's window over a 100,000-column score, keeping the copy of the unsaved work
// in a folder of its own when asked.
struct BigScoreWindow {
    explicit BigScoreWindow(bool keepCopy) {
        program.load();
        fillScore(program.window().document());
        if (keepCopy) {
            program.unsavedWork().keepIn(folder.path());
            program.offerWhatTheLastRunLeft();
        }
        QApplication::processEvents();
    }

    Artwork art{Artwork::defaultFolder()};
    NullMidiPort port;
    SilentMedia media;
    QTemporaryDir folder;
    ProgramWindow program{art, port, media};
};

// Times each iteration's `step` with the events it causes; the mean is the benchmark's time,
// the 99th and 99.9th percentiles and the worst one are counters (on a busy machine the worst
// is mostly the machine's).
template <typename Step> void timeSteps(benchmark::State& state, Step step) {
    std::vector<double> times;
    int i = 0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        step(i++);
        QApplication::processEvents();
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
        state.SetIterationTime(took.count());
        times.push_back(took.count() * 1000.0);
    }
    if (!times.empty()) {
        std::sort(times.begin(), times.end());
        auto at = [&times](double share) {
            const auto index = static_cast<std::size_t>(share * static_cast<double>(times.size()));
            return times[std::min(times.size() - 1, index)];
        };
        state.counters["p99_ms"] = at(0.99);
        state.counters["p999_ms"] = at(0.999);
        state.counters["worst_ms"] = times.back();
    }
    state.counters["rss_MiB"] = residentMiB();
    // Once the copy has caught up (it is written within a second of the last change).
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 2000) {
        QApplication::processEvents(QEventLoop::AllEvents, 100);
    }
    state.counters["rss_after_MiB"] = residentMiB();
}

void BM_ClickNoteAt100k(benchmark::State& state) {
    BigScoreWindow big(state.range(0) != 0);
    StaffView* view = big.program.window().staffController().staves().staffView(1);
    int edits = 0;
    QObject::connect(&big.program.window().document().score(), &Score::headsChanged,
                     [&edits] { ++edits; });
    timeSteps(state, [view](int i) {
        const int column = 1 + i % 30;
        const int row = (i / 30) % 2 == 0 ? 4 : 11;
        const QPoint at(view->noteAreaRect(column).center().x(),
                        PitchGrid::kRowHeight * row / kTwipsPerPixel);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, QPointF(at), view->mapToGlobal(QPointF(at)), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(view, &event);
        }
    });
    state.counters["edits"] = edits;
}
BENCHMARK(BM_ClickNoteAt100k)
    ->ArgName("copy")
    ->Arg(0)
    ->Arg(1)
    ->MinTime(6.0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_TwoKeysInTheTempoBoxAt100k(benchmark::State& state) {
    BigScoreWindow big(state.range(0) != 0);
    big.program.window().controlPanel().ToggleEditingModule();
    auto* box = big.program.window().controlPanel().editingModule()->findChild<QLineEdit*>(
        QStringLiteral("Text6"));
    if (box == nullptr) {
        state.SkipWithError("no tempo box");
        return;
    }
    box->setFocus();
    box->end(false);
    auto typeKey = [box](int key, const QString& text) {
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QKeyEvent event(type, key, Qt::NoModifier, text);
            QApplication::sendEvent(box, &event);
        }
    };
    timeSteps(state, [typeKey](int i) {
        // "150" -> "15" -> "15x": every key changes the tempo.
        typeKey(Qt::Key_Backspace, {});
        const char digit = static_cast<char>('0' + i % 10);
        typeKey(Qt::Key_0 + i % 10, QString(QLatin1Char(digit)));
    });
}
BENCHMARK(BM_TwoKeysInTheTempoBoxAt100k)
    ->ArgName("copy")
    ->Arg(0)
    ->Arg(1)
    ->MinTime(6.0)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// What the copy costs the window's thread each time it is brought up to date.
void BM_CaptureUnsavedWorkAt100k(benchmark::State& state) {
    ScoreDocument doc;
    fillScore(doc);
    for (auto _ : state) {
        UnsavedWork work = captureUnsavedWork(doc);
        benchmark::DoNotOptimize(work.columns.beats.data());
    }
}
BENCHMARK(BM_CaptureUnsavedWorkAt100k)->Unit(benchmark::kMillisecond);

// ... and its worker: the copy's bytes made and written whole and durably.
void BM_EncodeAndWriteCopyAt100k(benchmark::State& state) {
    ScoreDocument doc;
    fillScore(doc);
    const UnsavedWork work = captureUnsavedWork(doc);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("unsaved-score"));
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray copy = encodeUnsavedWork(work);
        bytes = copy.size();
        if (!writeFileAtomically(path, copy).ok) {
            state.SkipWithError("the copy could not be written");
            return;
        }
    }
    state.counters["copy_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_EncodeAndWriteCopyAt100k)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QDir::setCurrent(QApplication::applicationDirPath() + QStringLiteral("/.."));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

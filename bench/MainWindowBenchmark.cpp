// Main window construction: from the end of the start window's wait to the window shown
// (building every control, loading the artwork, filling the lists, opening the MIDI output).
// Goal: under 300 ms. Run with QT_QPA_PLATFORM=offscreen for a headless figure.
#include "app/MainWindow.h"
#include "look/Artwork.h"
#include "media/MediaControl.h"
#include "midi/NullMidiPort.h"

#include <QApplication>
#include <QDir>
#include <benchmark/benchmark.h>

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

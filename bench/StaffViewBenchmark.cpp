// Painting and scrolling the four staves, and lengthening the score, at 34 and 100,000 columns.
#include "look/Twips.h"
#include "score/PitchGrid.h"
#include "score/ScoreDocument.h"
#include "staff/NoteEntry.h"
#include "staff/ui/StaffEditor.h"
#include "staff/ui/StaffView.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>

using namespace orvante;

namespace {

// The four staves in a window of the main window's size, over a score of `columns` columns with
// a note in every column of every voice.
struct Staves {
    // Everything slow that happens once is done here, including showing the window and handling
    // its first events, so that the timed loops start from a settled window.
    explicit Staves(int columns)
        : entry(doc, StaffSwitches{}), window(std::make_unique<QWidget>()),
          frame(twips(9660), twips(6720), QImage::Format_ARGB32_Premultiplied) {
        doc.score().AddColumns(columns - doc.score().NoteCount());
        {
            // The batch ends with this block, before the editor is built over the score.
            Score::UpdateBatch batch(doc.score());
            for (int v = 1; v <= 4; ++v) {
                for (int c = 1; c <= columns; ++c) {
                    // The argument runs from 1 to 18: voice 2 in column 10 gives 1 + 20 % 18 = 3.
                    doc.score().setHeadTop(v, c, PitchGrid::HeadTopOf(1 + (c * v) % 18));
                }
            }
        }
        window->resize(frame.size());
        std::array<QWidget*, 4> containers{};
        for (auto& c : containers) {
            // Owned by the window through Qt's parent link, so nothing here deletes them.
            c = new QWidget(window.get());
        }
        staves = std::make_unique<StaffEditor>(doc, entry, containers);
        window->show();
        QCoreApplication::processEvents();
    }

    // Draws the containers into the image, each at its place in the window, so a frame can be
    // timed without waiting for a screen repaint.
    void paint() {
        QPainter painter(&frame);
        for (int v = 1; v <= 4; ++v) {
            QWidget* box = staves->container(v);
            box->render(&painter, box->pos());
        }
    }

    // The order matters: members are destroyed from the last up, so the editor goes before the
    // window that owns its containers, and before the entry and document it was given.
    ScoreDocument doc;
    NoteEntry entry;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<StaffEditor> staves;
    QImage frame;
};

void BM_PaintFrame(benchmark::State& state) {
    Staves s(static_cast<int>(state.range(0)));
    // Half way through the score (or at home for a short one).
    s.doc.LineX().setText(QStringLiteral("999"));
    // Whole steps of 999: 100,000 columns give 50, about column 49,950, and 34 columns give 0.
    const int pages = static_cast<int>(state.range(0)) / 2 / 999;
    for (int i = 0; i < pages; ++i) {
        s.staves->ScrollStaffRight();
    }
    for (auto _ : state) {
        s.paint();
        benchmark::DoNotOptimize(s.frame.constBits());
    }
}
BENCHMARK(BM_PaintFrame)->Arg(34)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ScrollRightBy34(benchmark::State& state) {
    const int columns = static_cast<int>(state.range(0));
    Staves s(columns);
    s.doc.LineX().setText(QStringLiteral("34"));
    // The strip's left edge goes negative as the score scrolls, by 225 a column: the end is -7,650
    // for 34 columns and -22,500,000 for 100,000.
    const double end = -225.0 * columns;
    for (auto _ : state) {
        s.staves->ScrollStaffRight();
        s.paint();
        // Once past the end it starts again from home, so that every timed frame has scrolled over
        // the score. The way back is not timed.
        if (s.staves->staffView(1)->stripLeft() < end) {
            state.PauseTiming();
            s.staves->ScrollStaffHome();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_ScrollRightBy34)->Arg(34)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_Add999Columns(benchmark::State& state) {
    Staves s(static_cast<int>(state.range(0)));
    s.doc.LineX().setText(QStringLiteral("999"));
    for (auto _ : state) {
        s.staves->AddColumns();
        QCoreApplication::processEvents(); // the repaint it causes
    }
    state.counters["columns"] = s.doc.score().NoteCount();
}
// Each iteration leaves the score 999 columns longer, so the fixed count bounds its growth: 40
// steps take 100,000 columns to 139,960, which the counter shows.
BENCHMARK(BM_Add999Columns)->Arg(34)->Arg(100000)->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Must come before the QApplication, which picks its platform when constructed. A platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// Score core at 100,000 columns: growing, loading, lengthening and writing.
#include "BenchScores.h"
#include "editing/ScoreLength.h"
#include "files/ScoreFile.h"
#include "score/PitchGrid.h"
#include "score/ScoreDocument.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

using namespace orvante;

namespace {

constexpr int kColumns = 100'000;

// Grows a fresh document's score the way the user can: AddColumns of at most 999 at a time.
void growTo(ScoreDocument& doc, int columns) {
    // AddColumns takes its count from the LineX box, so each step is typed there first. From 34
    // columns, 100,000 takes 100 steps of 999 and a last one of 66. A score that is already long
    // enough is left as it is.
    while (doc.score().NoteCount() < columns) {
        const int step = std::min(999, columns - doc.score().NoteCount());
        doc.LineX().setText(QString::number(step));
        AddColumns(doc);
    }
}

// On the heap, so that a benchmark can choose when the document is destroyed, for example while
// its timing is paused.
std::unique_ptr<ScoreDocument> grownDocument(int columns) {
    auto doc = std::make_unique<ScoreDocument>();
    growTo(*doc, columns);
    return doc;
}

// The bytes of a filled score's file. The file has more lines than `columns`, so callers that want
// an exact line count must ask for fewer.
QByteArray scoreFileOf(int columns) {
    ScoreDocument doc;
    growTo(doc, columns);
    FillBenchNotes(doc.score());
    return ScoreFileBytes(BuildScoreLines(doc.score(), columns));
}

// The document is created and destroyed inside the loop, so both are part of the measured time.
void BM_GrowTo100kInStepsOf999(benchmark::State& state) {
    for (auto _ : state) {
        ScoreDocument doc;
        growTo(doc, kColumns);
        benchmark::DoNotOptimize(doc.score().NoteCount());
    }
}
BENCHMARK(BM_GrowTo100kInStepsOf999)->Unit(benchmark::kMillisecond);

void BM_AddColumns999At100k(benchmark::State& state) {
    for (auto _ : state) {
        // Each iteration needs a new document at exactly 100,000 columns, as AddColumns lengthens
        // it. Building, filling and destroying it stay outside the timing.
        state.PauseTiming();
        auto doc = grownDocument(kColumns);
        FillBenchNotes(doc->score());
        doc->LineX().setText(QStringLiteral("999"));
        state.ResumeTiming();
        AddColumns(*doc);
        benchmark::DoNotOptimize(doc->score().NoteCount());
        state.PauseTiming();
        doc.reset();
        state.ResumeTiming();
    }
}
// The count is fixed because the slow, untimed setup is repeated for every iteration.
BENCHMARK(BM_AddColumns999At100k)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_Load100kLineFileFromMemory(benchmark::State& state) {
    const QByteArray file = scoreFileOf(kColumns - 3); // header + columns + 2 empty = 100,000
    // One document takes every load, so from the second iteration on the file replaces its own
    // earlier contents.
    auto doc = grownDocument(kColumns);
    for (auto _ : state) {
        loadScoreFromBytes(*doc, file.constData(), static_cast<std::size_t>(file.size()));
        benchmark::DoNotOptimize(doc->score().headTop(1, 1));
    }
    // Reported so that the output shows whether the file really has the 100,000 lines the name
    // promises.
    state.counters["lines"] = static_cast<double>(
        countScoreLines(std::string_view(file.constData(), static_cast<std::size_t>(file.size()))));
}
BENCHMARK(BM_Load100kLineFileFromMemory)->Unit(benchmark::kMillisecond);

void BM_Load100kLineFileFromDisk(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big.sng"));
    {
        // The file lives in a block of its own: its destructor closes it, and so writes out
        // buffered data, before the first load.
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly)) {
            state.SkipWithError("cannot write the score file");
            return;
        }
        out.write(scoreFileOf(kColumns - 3));
    }
    auto doc = grownDocument(kColumns);
    for (auto _ : state) {
        const ScoreLoadResult result = LoadScoreFile(*doc, path);
        // Checked every time, so that a quick failure is not reported as a fast load.
        if (result != ScoreLoadResult::Loaded) {
            state.SkipWithError("load failed");
            return;
        }
    }
}
BENCHMARK(BM_Load100kLineFileFromDisk)->Unit(benchmark::kMillisecond);

// Measures the lines alone. The next benchmark adds ScoreFileBytes to the same work, so the
// difference between the two is about the cost of encoding.
void BM_BuildLinesOf100kColumns(benchmark::State& state) {
    auto doc = grownDocument(kColumns);
    FillBenchNotes(doc->score());
    for (auto _ : state) {
        const QStringList lines = BuildScoreLines(doc->score(), kColumns);
        benchmark::DoNotOptimize(lines.size());
    }
}
BENCHMARK(BM_BuildLinesOf100kColumns)->Unit(benchmark::kMillisecond);

void BM_BuildAndEncodeFileOf100kColumns(benchmark::State& state) {
    auto doc = grownDocument(kColumns);
    FillBenchNotes(doc->score());
    for (auto _ : state) {
        const QByteArray bytes = ScoreFileBytes(BuildScoreLines(doc->score(), kColumns));
        benchmark::DoNotOptimize(bytes.size());
    }
}
BENCHMARK(BM_BuildAndEncodeFileOf100kColumns)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();

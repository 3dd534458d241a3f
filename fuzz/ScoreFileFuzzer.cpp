// Feeds arbitrary bytes to the score-file reader. It must never crash, hang or grow without
// bound, and what it loads must survive a save and a second load unchanged: the same rows and
// the same beat texts in every column that was written.
#include "files/ScoreFile.h"
#include "score/Score.h"
#include "score/ScoreDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, int column) {
    std::fprintf(stderr, "score round trip broken: %s at column %d\n", what, column);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvante;
    ScoreDocument first;
    if (loadScoreFromBytes(first, reinterpret_cast<const char*>(data), size) !=
        ScoreLoadResult::Loaded)
        return 0;
    const Score& a = first.score();
    if (a.NoteCount() < Score::kInitialNoteCount)
        fail("note count shrank", a.NoteCount());

    const QStringList lines = BuildScoreLines(first);
    const QByteArray bytes = ScoreFileBytes(lines);
    ScoreDocument second;
    if (loadScoreFromBytes(second, bytes.constData(), static_cast<std::size_t>(bytes.size())) !=
        ScoreLoadResult::Loaded)
        fail("saved score does not load", 0);

    const Score& b = second.score();
    const int written = static_cast<int>(lines.size()) - 1;
    for (int column = 1; column <= written && column <= a.NoteCount(); ++column) {
        for (int voice = 1; voice <= Score::kVoices; ++voice) {
            if (a.isRest(voice, column) != b.isRest(voice, column) ||
                (!a.isRest(voice, column) && a.rowOf(voice, column) != b.rowOf(voice, column)))
                fail("row changed", column);
        }
        if (a.beatText(column) != b.beatText(column))
            fail("beat changed", column);
    }
    return 0;
}

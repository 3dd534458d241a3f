/*
 * Stores a score column by column: note-head tops and pitches for each voice, and beat texts
 * shared by the voices. Pitches derive from heads, but with a delay: a changed head or octave base
 * widens the voice's stale range, and RebuildPitches() later works that range off. The mark
 * functions gather changed column ranges, and flush() turns them into signals, at once or when the
 * outermost beginUpdate()/endUpdate() pair closes. The setters drop a value equal to the stored
 * one, so an observer that writes back what it was told starts no loop.
 */
#include "score/Score.h"

#include "score/NumberRules.h"
#include "score/PitchGrid.h"

#include <algorithm>
#include <limits>

namespace orvante {

namespace {

// Keeps column numbers and their sums well inside int; no score comes near it.
constexpr int kMaxNoteCount = 100'000'000;

// Pitches are stored in 16 bits, so a wider value has to be turned away before the cast.
bool fitsPitch(long long pitch) {
    return pitch >= std::numeric_limits<std::int16_t>::min() &&
           pitch <= std::numeric_limits<std::int16_t>::max();
}

std::size_t at(int column) {
    return static_cast<std::size_t>(column);
}

} // namespace

// Widens the range to one span that covers both: adding 3 and then 9 gives 3 to 9, so a reported
// range can include columns that did not change. A reversed pair adds nothing.
void Score::Range::add(int lo, int hi) {
    if (lo > hi) {
        return;
    }
    if (empty()) {
        first = lo;
        last = hi;
    } else {
        first = std::min(first, lo);
        last = std::max(last, hi);
    }
}

Score::Score(QObject* parent) : QObject(parent), m_noteCount(kInitialNoteCount) {
    // One slot more than there are notes, so that a column number, counted from 1, is its own
    // index; slot 0 belongs to no note.
    const std::size_t size = at(m_noteCount) + 1;
    for (std::size_t v = 0; v < m_voices.size(); ++v) {
        m_voices[v].heads.assign(size, PitchGrid::kRestTop);
        m_voices[v].pitches.assign(size, 0);
        m_voices[v].octaveBase = PitchGrid::kInitialOctaveBases[v];
    }
    m_beatText.assign(size, defaultBeatText());
    m_beatText[0] = QString();
    m_beatState.assign(size, BeatState::NeverChanged);
}

Score::~Score() = default;

const QString& Score::defaultBeatText() {
    static const QString text = QStringLiteral("4");
    return text;
}

std::uint32_t Score::beatBackColour(BeatState state) {
    switch (state) {
    case BeatState::NeverChanged:
        return 0x0080FFFFu;
    case BeatState::Changed:
        return 0x0000FFFFu;
    case BeatState::Empty:
        return 0x000000FFu;
    }
    return 0x0080FFFFu;
}

Score::VoiceData* Score::voiceData(int voice) {
    return hasVoice(voice) ? &m_voices[at(voice - 1)] : nullptr;
}

const Score::VoiceData* Score::voiceData(int voice) const {
    return hasVoice(voice) ? &m_voices[at(voice - 1)] : nullptr;
}

int Score::headTop(int voice, int column) const {
    const VoiceData* data = voiceData(voice);
    if (data == nullptr || column < 0 || column > m_noteCount) {
        return PitchGrid::kRestTop;
    }
    return data->heads[at(column)];
}

void Score::setHeadTop(int voice, int column, int top) {
    VoiceData* data = voiceData(voice);
    if (data == nullptr || column < 0 || column > m_noteCount || data->heads[at(column)] == top) {
        return;
    }
    data->heads[at(column)] = top;
    // Column 0 is reported but not marked stale, because RebuildPitches() starts at column 1.
    if (column >= 1) {
        data->stalePitches.add(column, column);
    }
    markHeads(voice, column, column);
}

int Score::rowOf(int voice, int column) const {
    // A voice or column outside the score gives the rest top and so row -3, which isRest() reports
    // as a rest.
    return PitchGrid::RowOfHead(headTop(voice, column));
}

bool Score::isRest(int voice, int column) const {
    return PitchGrid::isRestRow(rowOf(voice, column));
}

int Score::pitch(int voice, int column) const {
    const VoiceData* data = voiceData(voice);
    if (data == nullptr || !hasColumn(column)) {
        return 0;
    }
    return data->pitches[at(column)];
}

void Score::setPitch(int voice, int column, int pitch) {
    VoiceData* data = voiceData(voice);
    if (data == nullptr || !hasColumn(column) || !fitsPitch(pitch) ||
        data->pitches[at(column)] == pitch) {
        return;
    }
    data->pitches[at(column)] = static_cast<std::int16_t>(pitch);
    // A pitch set directly may disagree with its head, so the column becomes stale and the next
    // RebuildPitches() replaces the value with the one the head gives.
    data->stalePitches.add(column, column);
    markPitches(voice, column, column);
}

const QString& Score::beatText(int column) const {
    static const QString none;
    return hasColumn(column) ? m_beatText[at(column)] : none;
}

BeatState Score::beatState(int column) const {
    return hasColumn(column) ? m_beatState[at(column)] : BeatState::NeverChanged;
}

void Score::setBeatText(int voice, int column, const QString& text) {
    // The voice is checked but selects nothing, since a column has one beat text for the voices
    // together.
    if (!hasVoice(voice) || !hasColumn(column) || m_beatText[at(column)] == text) {
        return;
    }
    // The box takes the text and its colour, then copies it to the column's three other boxes,
    // whose own handlers do the same; all four end with this text and this state.
    m_beatText[at(column)] = text;
    m_beatState[at(column)] = isBlank(text) ? BeatState::Empty : BeatState::Changed;
    markBeats(column, column);
}

int Score::octaveBase(int voice) const {
    const VoiceData* data = voiceData(voice);
    return data != nullptr ? data->octaveBase : 0;
}

void Score::setOctaveBase(int voice, int base) {
    VoiceData* data = voiceData(voice);
    if (data == nullptr || data->octaveBase == base) {
        return;
    }
    data->octaveBase = base;
    // The base enters the pitch of each sounding note, so the whole voice is stale; the entries
    // keep their old values, and no signal goes out, until RebuildPitches() runs.
    data->stalePitches.add(1, m_noteCount);
}

void Score::SizePitchArrays() {
    for (VoiceData& data : m_voices) {
        data.pitches.resize(at(m_noteCount) + 1, 0);
    }
}

void Score::ClearAllNotes() {
    UpdateBatch batch(*this);
    for (int v = 1; v <= kVoices; ++v) {
        VoiceData& data = m_voices[at(v - 1)];
        Range heads;
        Range pitches;
        for (int c = 0; c <= m_noteCount; ++c) {
            if (data.heads[at(c)] != PitchGrid::kRestTop) {
                data.heads[at(c)] = PitchGrid::kRestTop;
                heads.add(c, c);
            }
            if (c >= 1 && data.pitches[at(c)] != 0) {
                data.pitches[at(c)] = 0;
                pitches.add(c, c);
            }
        }
        // Rests everywhere and every entry 0: heads and entries agree again.
        data.stalePitches = Range{};
        markHeads(v, heads.first, heads.last);
        markPitches(v, pitches.first, pitches.last);
    }
    const QString& four = defaultBeatText();
    Range beats;
    for (int c = 1; c <= m_noteCount; ++c) {
        // A column that already reads "4" keeps its state; one that is reset counts as Changed,
        // not as NeverChanged.
        if (m_beatText[at(c)] != four) {
            m_beatText[at(c)] = four;
            m_beatState[at(c)] = BeatState::Changed;
            beats.add(c, c);
        }
    }
    markBeats(beats.first, beats.last);
}

void Score::ClearSelection(int voice, int first, int last) {
    VoiceData* data = voiceData(voice);
    if (data == nullptr) {
        return;
    }
    UpdateBatch batch(*this);
    const int lo = std::max(first, 0);
    const int hi = std::min(last, m_noteCount);
    for (int c = lo; c <= hi; ++c) {
        // No stale mark is needed: a rest derives pitch 0, which is what the column is given
        // below.
        if (data->heads[at(c)] != PitchGrid::kRestTop) {
            data->heads[at(c)] = PitchGrid::kRestTop;
            markHeads(voice, c, c);
        }
        if (c >= 1 && data->pitches[at(c)] != 0) {
            data->pitches[at(c)] = 0;
            markPitches(voice, c, c);
        }
    }
}

void Score::RebuildPitches(int voice) {
    VoiceData* data = voiceData(voice);
    if (data == nullptr) {
        return;
    }
    // Only columns written since the last rebuild (or all, after a change of octave base) can
    // differ from what the heads give; every other entry already holds its derived value.
    const int lo = std::max(data->stalePitches.first, 1);
    const int hi = std::min(data->stalePitches.last, m_noteCount);
    data->stalePitches = Range{};
    UpdateBatch batch(*this);
    Range changed;
    for (int c = lo; c <= hi; ++c) {
        // With octave base 66, a head top of -15 gives row (-15 + 75) / 60 = 1 and pitch 14 - 1 +
        // 66 = 79.
        const int row = PitchGrid::RowOfHead(data->heads[at(c)]);
        const long long value =
            PitchGrid::isRestRow(row) ? 0 : 14LL - row + static_cast<long long>(data->octaveBase);
        if (!fitsPitch(value) || data->pitches[at(c)] == value) {
            continue;
        }
        data->pitches[at(c)] = static_cast<std::int16_t>(value);
        changed.add(c, c);
    }
    markPitches(voice, changed.first, changed.last);
}

void Score::AddColumns(int count) {
    UpdateBatch batch(*this);
    const int oldCount = m_noteCount;
    // A negative count adds nothing, and a large one is cut so that the total stops at
    // kMaxNoteCount.
    const int added = std::clamp(count, 0, kMaxNoteCount - oldCount);
    if (added > 0) {
        m_noteCount = oldCount + added;
        SizePitchArrays();
        const std::size_t size = at(m_noteCount) + 1;
        for (VoiceData& data : m_voices) {
            data.heads.resize(size, PitchGrid::kRestTop);
        }
        // New columns take over the text of column 1, so a score whose first beat is "8" grows
        // with "8", while their state starts as NeverChanged.
        const QString beat = oldCount >= 1 ? m_beatText[1] : defaultBeatText();
        m_beatText.resize(size, beat);
        m_beatState.resize(size, BeatState::NeverChanged);
        markNoteCount(oldCount);
        markBeats(oldCount + 1, m_noteCount);
        for (int v = 1; v <= kVoices; ++v) {
            markHeads(v, oldCount + 1, m_noteCount);
        }
    }
    // Runs even when no column was added, so AddColumns(0) still brings stale pitches up to date.
    // The new columns are rests with pitch 0 already.
    for (int v = 1; v <= kVoices; ++v) {
        RebuildPitches(v);
    }
}

Score::Columns Score::columns() const {
    Columns columns;
    for (std::size_t v = 0; v < m_voices.size(); ++v) {
        columns.heads[v].assign(m_voices[v].heads.begin(), m_voices[v].heads.end());
    }
    columns.beats.assign(m_beatText.begin(), m_beatText.end());
    return columns;
}

void Score::beginUpdate() {
    ++m_batchDepth;
}

void Score::endUpdate() {
    if (m_batchDepth > 0 && --m_batchDepth == 0) {
        flush();
    }
}

void Score::markHeads(int voice, int first, int last) {
    m_pendingHeads[at(voice - 1)].add(first, last);
    if (m_batchDepth == 0) {
        flush();
    }
}

void Score::markPitches(int voice, int first, int last) {
    m_pendingPitches[at(voice - 1)].add(first, last);
    if (m_batchDepth == 0) {
        flush();
    }
}

void Score::markBeats(int first, int last) {
    m_pendingBeats.add(first, last);
    if (m_batchDepth == 0) {
        flush();
    }
}

void Score::markNoteCount(int oldCount) {
    // The first old count of a batch is kept: growing from 10 to 20 and then to 30 is reported
    // once, as 10 to 30.
    if (m_pendingOldCount < 0) {
        m_pendingOldCount = oldCount;
    }
    if (m_batchDepth == 0) {
        flush();
    }
}

void Score::flush() {
    // The pending ranges are copied and reset before the first signal, because a slot may change
    // the score again. Its marks then start from empty ranges and are not mixed with, or wiped by,
    // those being reported here.
    const int oldCount = m_pendingOldCount;
    const auto heads = m_pendingHeads;
    const auto pitches = m_pendingPitches;
    const Range beats = m_pendingBeats;
    m_pendingOldCount = -1;
    m_pendingHeads = {};
    m_pendingPitches = {};
    m_pendingBeats = {};

    // The count goes out first, so observers can make room before they hear of heads or beats in
    // columns beyond the old end.
    if (oldCount >= 0 && oldCount != m_noteCount) {
        emit noteCountChanged(oldCount, m_noteCount);
    }
    for (int v = 1; v <= kVoices; ++v) {
        const Range& r = heads[at(v - 1)];
        if (!r.empty()) {
            emit headsChanged(v, r.first, r.last);
        }
    }
    for (int v = 1; v <= kVoices; ++v) {
        const Range& r = pitches[at(v - 1)];
        if (!r.empty()) {
            emit pitchesChanged(v, r.first, r.last);
        }
    }
    if (!beats.empty()) {
        emit beatsChanged(beats.first, beats.last);
    }
}

} // namespace orvante

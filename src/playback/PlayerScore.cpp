/*
 * Mirrors a score into vectors and plain fields under one mutex, so that a reader on another
 * thread gets a column at a single moment. The constructor takes a full copy, then connects
 * handlers that recopy just the range or value that changed. These handlers read the document, so
 * they belong on its thread, while column() reads only the mirror. Index 0 of the vectors is a
 * filler that lets column numbers index them directly.
 */
#include "playback/PlayerScore.h"

#include "score/BoxText.h"
#include "score/ScoreDocument.h"

#include <algorithm>

namespace orvante {

namespace {
std::size_t at(int index) {
    return static_cast<std::size_t>(index);
}
} // namespace

PlayerScore::PlayerScore(ScoreDocument& document) : m_document(document) {
    Score& score = document.score();
    {
        // The lock ends with this block because copyColumns takes the same non-recursive mutex and
        // would deadlock.
        const std::lock_guard lock(m_lock);
        for (int v = 1; v <= Score::kVoices; ++v) {
            m_voiceOn[at(v - 1)] = document.voiceOn(v);
        }
        m_baseTempo = document.Text6().number();
        m_octaveUp1 = document.OctUp1().number();
        m_selectionLast = document.Text4().number();
    }
    copyColumns(1, score.NoteCount());

    // Growing from 8 to 10 columns copies 9 and 10; shrinking from 10 to 8 gives the empty range
    // 11 to 8, so copyColumns only cuts the vectors.
    QObject::connect(&score, &Score::noteCountChanged, &m_receiver, [this](int oldCount, int) {
        copyColumns(std::max(1, oldCount + 1), m_document.score().NoteCount());
    });
    QObject::connect(&score, &Score::pitchesChanged, &m_receiver,
                     [this](int voice, int first, int last) { copyPitches(voice, first, last); });
    QObject::connect(&score, &Score::beatsChanged, &m_receiver,
                     [this](int first, int last) { copyBeats(first, last); });
    QObject::connect(&document, &ScoreDocument::voiceOnChanged, &m_receiver,
                     [this](int voice, bool on) {
                         if (Score::hasVoice(voice)) {
                             const std::lock_guard lock(m_lock);
                             m_voiceOn[at(voice - 1)] = on;
                         }
                     });
    const auto follow = [this](BoxText& box, double PlayerScore::*value) {
        QObject::connect(&box, &BoxText::textChanged, &m_receiver, [this, &box, value] {
            const double number = box.number();
            const std::lock_guard lock(m_lock);
            this->*value = number;
        });
    };
    follow(document.Text6(), &PlayerScore::m_baseTempo);
    follow(document.OctUp1(), &PlayerScore::m_octaveUp1);
    follow(document.Text4(), &PlayerScore::m_selectionLast);
}

// The count and the vector sizes change under one lock, so column() can't see a count that reaches
// past a vector.
void PlayerScore::copyColumns(int first, int last) {
    const Score& score = m_document.score();
    const int count = score.NoteCount();
    const std::lock_guard lock(m_lock);
    m_noteCount = count;
    for (auto& pitches : m_pitches) {
        pitches.resize(at(count) + 1, 0);
    }
    m_beats.resize(at(count) + 1);
    for (int c = std::max(1, first); c <= std::min(last, count); ++c) {
        for (int v = 1; v <= Score::kVoices; ++v) {
            m_pitches[at(v - 1)][at(c)] = static_cast<std::int16_t>(score.pitch(v, c));
        }
        m_beats[at(c)] = score.beatText(c);
    }
}

void PlayerScore::copyPitches(int voice, int first, int last) {
    if (!Score::hasVoice(voice)) {
        return;
    }
    const Score& score = m_document.score();
    const std::lock_guard lock(m_lock);
    std::vector<std::int16_t>& pitches = m_pitches[at(voice - 1)];
    // The bound is the mirrored count, not the document's: a signal that comes before copyColumns
    // has resized the vectors must not write past their end.
    for (int c = std::max(1, first); c <= std::min(last, m_noteCount); ++c) {
        pitches[at(c)] = static_cast<std::int16_t>(score.pitch(voice, c));
    }
}

void PlayerScore::copyBeats(int first, int last) {
    const Score& score = m_document.score();
    const std::lock_guard lock(m_lock);
    for (int c = std::max(1, first); c <= std::min(last, m_noteCount); ++c) {
        m_beats[at(c)] = score.beatText(c);
    }
}

// For a column outside 1 to the count, the pitches stay 0 and the text empty, but the voices,
// tempo and other settings are filled in all the same.
PlayerScore::Column PlayerScore::column(int column) const {
    const std::lock_guard lock(m_lock);
    Column out;
    out.exists = column >= 1 && column <= m_noteCount;
    if (out.exists) {
        out.beatText = m_beats[at(column)];
        for (int v = 1; v <= Score::kVoices; ++v) {
            out.pitch[at(v - 1)] = m_pitches[at(v - 1)][at(column)];
        }
    }
    out.voiceOn = m_voiceOn;
    out.baseTempo = m_baseTempo;
    out.octaveUp1 = m_octaveUp1;
    out.selectionLast = m_selectionLast;
    return out;
}

} // namespace orvante

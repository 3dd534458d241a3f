#pragma once

#include "score/Score.h"

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

namespace orvante {

class ScoreDocument;

// The score player's own copy of what a tick reads of the document: the pitch entries and beat
// texts of every column, the note count, the voices switched on, the base tempo (Text6), the
// selection's last column (Text4) and voice 1's transposition (OctUp1). The document's change
// signals keep it up to date as they are sent on the window's thread, so a change made there
// before a tick is what that tick plays (a tempo typed during playback takes effect at the next
// column), while the player reads it from the thread of its clock without touching the document.
class PlayerScore {
public:
    // Copies the document now and follows it from then on; lives on the document's thread.
    explicit PlayerScore(ScoreDocument& document);
    PlayerScore(const PlayerScore&) = delete;
    PlayerScore& operator=(const PlayerScore&) = delete;

    // What a tick needs to play one column, read at one moment. Any thread.
    struct Column {
        bool exists = false;
        QString beatText;
        std::array<int, Score::kVoices> pitch{};
        std::array<bool, Score::kVoices> voiceOn{};
        double baseTempo = 0.0;
        double octaveUp1 = 0.0;
        double selectionLast = 0.0;
    };
    Column column(int column) const;

private:
    void copyColumns(int first, int last);
    void copyPitches(int voice, int first, int last);
    void copyBeats(int first, int last);

    ScoreDocument& m_document;
    QObject m_receiver; // the connections to the document end with it
    mutable std::mutex m_lock;
    int m_noteCount = 0;
    std::array<std::vector<std::int16_t>, Score::kVoices> m_pitches; // 0..NoteCount
    std::vector<QString> m_beats;                                    // 0..NoteCount
    std::array<bool, Score::kVoices> m_voiceOn{};
    double m_baseTempo = 0.0;
    double m_octaveUp1 = 0.0;
    double m_selectionLast = 0.0;
};

} // namespace orvante

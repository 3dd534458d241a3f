#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace orvante {

// Background state of a column's beat boxes.
enum class BeatState : std::uint8_t {
    NeverChanged, // light yellow &H0080FFFF&
    Changed,      // yellow &H0000FFFF&, text not blank
    Empty,        // red &H000000FF&, text empty or only spaces
};

// The four-voice score: a sequence of columns 1..NoteCount. Per voice and column it holds the
// note head's top (twips; the rest position is -200; column 0 is the template column, always at
// rest), the pitch entry (a derived copy for sounding, 0 = rest, refreshed by RebuildPitches), and
// per column one beat text shown by the four mirrored beat boxes of the column.
//
// Columns are plain arrays, so a score of 100,000 columns is cheap. Views listen to the range
// signals; operations on many columns send one signal per range, and an UpdateBatch gathers the
// changes of a longer edit into one signal per kind.
//
// Voices are numbered 1..4. A step that names a voice or column that does not exist does nothing.
class Score : public QObject {
    Q_OBJECT

public:
    static constexpr int kVoices = 4;
    static constexpr int kInitialNoteCount = 34;

    explicit Score(QObject* parent = nullptr);
    ~Score() override;

    // The text every beat box starts with and ClearAllNotes writes back: "4".
    static const QString& defaultBeatText();
    // &H00BBGGRR colour of a beat box in the given state.
    static std::uint32_t beatBackColour(BeatState state);

    int NoteCount() const { return m_noteCount; }
    bool hasColumn(int column) const { return column >= 1 && column <= m_noteCount; }
    static bool hasVoice(int voice) { return voice >= 1 && voice <= kVoices; }

    // Note heads, columns 0..NoteCount. Writing a head does not touch the pitch entry.
    int headTop(int voice, int column) const;
    void setHeadTop(int voice, int column, int top);
    // The staff row of the head (below 1 = rest).
    int rowOf(int voice, int column) const;
    bool isRest(int voice, int column) const;

    // Pitch entries Pitch1..Pitch4, columns 1..NoteCount; 0 outside.
    int pitch(int voice, int column) const;
    // A value outside the 16-bit range is not stored (the step is skipped).
    void setPitch(int voice, int column, int pitch);

    // Beat boxes, columns 1..NoteCount (an empty text outside). The four boxes of a column mirror
    // each other, so one text and one state per column are kept; setBeatText(v, c, ...) is what
    // typing into voice v's box (or the program writing it) does: when the text really changes,
    // the box and its mirrors take it, and the state becomes Changed or Empty.
    const QString& beatText(int column) const;
    BeatState beatState(int column) const;
    void setBeatText(int voice, int column, const QString& text);

    // Octave base of a voice (30..90). Changing it does not rebuild; the octave base box's
    // handler (ScoreDocument) sets it and then calls RebuildPitches.
    int octaveBase(int voice) const;
    void setOctaveBase(int voice, int base);

    // Pitch arrays get entries 1..NoteCount, keeping the surviving ones; new entries are 0.
    void SizePitchArrays();
    // Every head of columns 0..NoteCount to rest, every beat box to "4", every pitch entry to 0.
    void ClearAllNotes();
    // Voice's heads of first..last to rest and its pitch entries to 0; beats untouched.
    void ClearSelection(int voice, int first, int last);
    // Pitch entries of the voice from its heads: 14 - row + octave base, 0 for a rest.
    void RebuildPitches(int voice);
    // Appends count columns (count <= 0 adds nothing): heads at rest, pitch entries 0, beat boxes
    // showing column 1's text (state NeverChanged); then rebuilds the pitches of voices 1..4.
    void AddColumns(int count);

    // A copy of the columns another thread may read while the score goes on changing: the heads
    // of voices 1..4 (columns 0..NoteCount) and the beat texts (entry 0 unused). Copying is a
    // block copy of the heads and a reference to each text, no text is copied.
    struct Columns {
        std::array<std::vector<std::int32_t>, kVoices> heads;
        std::vector<QString> beats;
        int noteCount() const { return beats.empty() ? 0 : static_cast<int>(beats.size()) - 1; }
    };
    Columns columns() const;

    // Gathers change signals until the outermost batch ends.
    class UpdateBatch {
    public:
        explicit UpdateBatch(Score& score) : m_score(score) { m_score.beginUpdate(); }
        ~UpdateBatch() { m_score.endUpdate(); }
        UpdateBatch(const UpdateBatch&) = delete;
        UpdateBatch& operator=(const UpdateBatch&) = delete;

    private:
        Score& m_score;
    };
    void beginUpdate();
    void endUpdate();

signals:
    void noteCountChanged(int oldCount, int newCount);
    void headsChanged(int voice, int firstColumn, int lastColumn);
    void pitchesChanged(int voice, int firstColumn, int lastColumn);
    void beatsChanged(int firstColumn, int lastColumn);

private:
    struct Range {
        int first = 1;
        int last = 0;
        bool empty() const { return first > last; }
        void add(int lo, int hi);
    };
    struct VoiceData {
        std::vector<std::int32_t> heads;   // 0..NoteCount
        std::vector<std::int16_t> pitches; // 0..NoteCount, entry 0 unused
        int octaveBase = 66;
        Range stalePitches; // columns whose pitch entry may differ from what the heads give
    };

    VoiceData* voiceData(int voice);
    const VoiceData* voiceData(int voice) const;
    void markHeads(int voice, int first, int last);
    void markPitches(int voice, int first, int last);
    void markBeats(int first, int last);
    void markNoteCount(int oldCount);
    void flush();

    int m_noteCount = 0;
    std::array<VoiceData, kVoices> m_voices;
    std::vector<QString> m_beatText;    // 0..NoteCount, entry 0 unused
    std::vector<BeatState> m_beatState; // 0..NoteCount, entry 0 unused

    int m_batchDepth = 0;
    int m_pendingOldCount = -1;
    std::array<Range, kVoices> m_pendingHeads;
    std::array<Range, kVoices> m_pendingPitches;
    Range m_pendingBeats;
};

} // namespace orvante

#pragma once

#include "score/BoxText.h"
#include "score/Score.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>

namespace orvante {

class ProgramChangeSink;

// The score and every rule box of the main window around it. The main window owns one and passes
// it to the views and controllers; the widgets mirror the boxes (call setText with what the user
// types, show what textChanged reports) and the handlers below apply the rules.
//
// Boxes are named as in the window layout:
//   Text3, Text4   first and last column of the selection ("0", "36"), checked as column boxes
//   LineX          X, a count of columns or a destination column ("0"), checked as a column box
//   Text6          base tempo in ms per beat unit ("150"), tempo check
//   Text7          beat reset value ("4"), check, then writes columns 1..last of the selection
//   NoteMax        read-only display of the note count ("34"), written by AddColumns
//   OctSet(v)      octave setting 1..6 of voice v ("4", "3", "4", "3"), writes Oct(v)
//   Oct(v)         hidden octave base of voice v ("66", "54", "66", "54"), rebuilds voice v
//   Inst(v)        General MIDI program of voice v ("42"), check, program change, name label
//   OctUp1         hidden transposition of voice 1 ("0"), never changed by the program
// Voice on/off (Check1..Check4: voice 1 on, others off) and the instrument name labels
// (Label1(v), "Cello") are plain values with signals.
class ScoreDocument : public QObject {
    Q_OBJECT

public:
    explicit ScoreDocument(QObject* parent = nullptr);
    ~ScoreDocument() override;

    Score& score() { return m_score; }
    const Score& score() const { return m_score; }

    BoxText& Text3() { return m_text3; }
    BoxText& Text4() { return m_text4; }
    BoxText& LineX() { return m_lineX; }
    BoxText& Text6() { return m_text6; }
    BoxText& Text7() { return m_text7; }
    BoxText& NoteMax() { return m_noteMax; }
    BoxText& OctUp1() { return m_octUp1; }
    BoxText& OctSet(int voice);
    BoxText& Oct(int voice);
    BoxText& Inst(int voice);
    const BoxText& Text3() const { return m_text3; }
    const BoxText& Text4() const { return m_text4; }
    const BoxText& LineX() const { return m_lineX; }
    const BoxText& Text6() const { return m_text6; }
    const BoxText& Text7() const { return m_text7; }
    const BoxText& NoteMax() const { return m_noteMax; }
    const BoxText& OctUp1() const { return m_octUp1; }
    const BoxText& OctSet(int voice) const;
    const BoxText& Oct(int voice) const;
    const BoxText& Inst(int voice) const;

    // The boxes read as their users read them: rounded to the nearest whole number, halves to
    // even (selection and X as columns), or as the plain lenient number (X as a count for
    // scrolling, the tempo).
    int selectionFirst() const;
    int selectionLast() const;
    int xColumn() const;
    double xValue() const;

    // Voice on/off boxes Check1..Check4.
    bool voiceOn(int voice) const;
    void setVoiceOn(int voice, bool on);

    // Instrument name labels Label1(1..4) and the list they are taken from (item p names
    // program p).
    const QString& instrumentLabel(int voice) const;
    void setInstrumentNames(QStringList names);
    const QStringList& instrumentNames() const { return m_instrumentNames; }
    // The label refresh of focus lost / mouse released over the instrument box.
    void refreshInstrumentLabel(int voice);

    // Where instrument boxes send their program changes; none by default. Not owned.
    void setProgramChangeSink(ProgramChangeSink* sink) { m_programSink = sink; }

    static constexpr int kInitialSelectionLast = 36;

    // How many characters the user may type into each box (text written by the program is not
    // limited): selection, X, tempo and instrument boxes 3, beat reset 2, octave setting 1; beat
    // boxes 3 for voice 1 and 2 for voices 2..4.
    static constexpr int kColumnBoxLength = 3;
    static constexpr int kTempoBoxLength = 3;
    static constexpr int kBeatResetBoxLength = 2;
    static constexpr int kOctaveSettingBoxLength = 1;
    static constexpr int kInstrumentBoxLength = 3;
    static constexpr int beatBoxLength(int voice) { return voice == 1 ? 3 : 2; }

signals:
    void voiceOnChanged(int voice, bool on);
    void instrumentLabelChanged(int voice, const QString& name);

private:
    static int voiceIndex(int voice);
    void onBeatReset();
    void onOctaveSetting(int voice);
    void onOctaveBase(int voice);
    void onInstrument(int voice);

    Score m_score;
    BoxText m_text3;
    BoxText m_text4;
    BoxText m_lineX;
    BoxText m_text6;
    BoxText m_text7;
    BoxText m_noteMax;
    BoxText m_octUp1;
    std::array<std::unique_ptr<BoxText>, Score::kVoices> m_octSet;
    std::array<std::unique_ptr<BoxText>, Score::kVoices> m_oct;
    std::array<std::unique_ptr<BoxText>, Score::kVoices> m_inst;
    std::array<bool, Score::kVoices> m_voiceOn{true, false, false, false};
    std::array<QString, Score::kVoices> m_instrumentLabel;
    QStringList m_instrumentNames;
    ProgramChangeSink* m_programSink = nullptr;
};

} // namespace orvante

/*
 * Turns the text of the main window's boxes into changes of the score. The beat, octave setting
 * and instrument handlers check their box first and then read it back, so the later steps work on
 * the checked text. The octave boxes form a chain: a setting writes the hidden base, whose handler
 * stores it in the score and rebuilds that voice's pitches. Accessors that return a reference
 * bring a wrong voice number into range, while the on/off state and the label refresh ignore it.
 */
#include "score/ScoreDocument.h"

#include "score/NumberRules.h"
#include "score/PitchGrid.h"
#include "score/ProgramChangeSink.h"

#include <algorithm>

namespace orvante {

namespace {

const QString kInitialInstrument = QStringLiteral("42");
const QString kInitialInstrumentName = QStringLiteral("Cello");

} // namespace

ScoreDocument::ScoreDocument(QObject* parent)
    : QObject(parent), m_text3(QStringLiteral("0")),
      m_text4(QString::number(kInitialSelectionLast)), m_lineX(QStringLiteral("0")),
      m_text6(QStringLiteral("150")), m_text7(QStringLiteral("4")),
      m_noteMax(QString::number(Score::kInitialNoteCount)), m_octUp1(QStringLiteral("0")) {
    // The boxes already hold their first texts here, so those texts start no rule.
    m_text3.setHandler([this] { checkColumnBox(m_text3); });
    m_text4.setHandler([this] { checkColumnBox(m_text4); });
    m_lineX.setHandler([this] { checkColumnBox(m_lineX); });
    m_text6.setHandler([this] { checkTempoBox(m_text6); });
    m_text7.setHandler([this] { onBeatReset(); });

    for (int v = 1; v <= Score::kVoices; ++v) {
        const auto i = static_cast<std::size_t>(v - 1);
        m_octSet[i] =
            std::make_unique<BoxText>(QString::number(PitchGrid::kInitialOctaveSettings[i]));
        m_oct[i] = std::make_unique<BoxText>(QString::number(PitchGrid::kInitialOctaveBases[i]));
        m_inst[i] = std::make_unique<BoxText>(kInitialInstrument);
        m_instrumentLabel[i] = kInitialInstrumentName;
        // The voice number is captured by copy because the handlers outlive the loop.
        m_octSet[i]->setHandler([this, v] { onOctaveSetting(v); });
        m_oct[i]->setHandler([this, v] { onOctaveBase(v); });
        m_inst[i]->setHandler([this, v] { onInstrument(v); });
        // Given to the score directly, as the first text of the base box was set before its
        // handler existed.
        m_score.setOctaveBase(v, PitchGrid::kInitialOctaveBases[i]);
    }
}

ScoreDocument::~ScoreDocument() = default;

// A debug build stops on a bad voice. In a release build voice 0 gives index 0 and voice 9 gives
// index 3, so the accessors stay inside their arrays.
int ScoreDocument::voiceIndex(int voice) {
    Q_ASSERT(Score::hasVoice(voice));
    return std::clamp(voice, 1, Score::kVoices) - 1;
}

BoxText& ScoreDocument::OctSet(int voice) {
    return *m_octSet[static_cast<std::size_t>(voiceIndex(voice))];
}
BoxText& ScoreDocument::Oct(int voice) {
    return *m_oct[static_cast<std::size_t>(voiceIndex(voice))];
}
BoxText& ScoreDocument::Inst(int voice) {
    return *m_inst[static_cast<std::size_t>(voiceIndex(voice))];
}
const BoxText& ScoreDocument::OctSet(int voice) const {
    return *m_octSet[static_cast<std::size_t>(voiceIndex(voice))];
}
const BoxText& ScoreDocument::Oct(int voice) const {
    return *m_oct[static_cast<std::size_t>(voiceIndex(voice))];
}
const BoxText& ScoreDocument::Inst(int voice) const {
    return *m_inst[static_cast<std::size_t>(voiceIndex(voice))];
}

int ScoreDocument::selectionFirst() const {
    return roundToInt(m_text3.number());
}
int ScoreDocument::selectionLast() const {
    return roundToInt(m_text4.number());
}
int ScoreDocument::xColumn() const {
    return roundToInt(m_lineX.number());
}
double ScoreDocument::xValue() const {
    return m_lineX.number();
}

bool ScoreDocument::voiceOn(int voice) const {
    return Score::hasVoice(voice) && m_voiceOn[static_cast<std::size_t>(voice - 1)];
}

void ScoreDocument::setVoiceOn(int voice, bool on) {
    // An unchanged value sends no signal, so a view that writes back what it was told does not
    // start a loop.
    if (!Score::hasVoice(voice) || m_voiceOn[static_cast<std::size_t>(voice - 1)] == on) {
        return;
    }
    m_voiceOn[static_cast<std::size_t>(voice - 1)] = on;
    emit voiceOnChanged(voice, on);
}

const QString& ScoreDocument::instrumentLabel(int voice) const {
    return m_instrumentLabel[static_cast<std::size_t>(voiceIndex(voice))];
}

// The labels stay as they are; a name from the new list appears at that voice's next
// refreshInstrumentLabel.
void ScoreDocument::setInstrumentNames(QStringList names) {
    m_instrumentNames = std::move(names);
}

void ScoreDocument::refreshInstrumentLabel(int voice) {
    if (!Score::hasVoice(voice)) {
        return;
    }
    const int program = roundToInt(Inst(voice).number());
    // With an empty list this holds for every program.
    if (program < 0 || program >= m_instrumentNames.size()) {
        return; // no such item: the label keeps its caption
    }
    QString& label = m_instrumentLabel[static_cast<std::size_t>(voice - 1)];
    const QString& name = m_instrumentNames[program];
    if (label != name) {
        label = name;
        emit instrumentLabelChanged(voice, label);
    }
}

void ScoreDocument::onBeatReset() {
    checkBeatResetBox(m_text7);
    const QString beat = numberText(m_text7.number());
    // The selection may reach past the score: with "36" in Text4 and 34 columns, last is 34. A
    // last column of 0 writes nothing.
    const int last = std::min(selectionLast(), m_score.NoteCount());
    // Lives until the function returns, so the loop causes one beatsChanged instead of one per
    // column.
    Score::UpdateBatch batch(m_score);
    for (int c = 1; c <= last; ++c) {
        // Voice 1 stands for all four, since the boxes of a column share one text.
        m_score.setBeatText(1, c, beat);
    }
}

void ScoreDocument::onOctaveSetting(int voice) {
    BoxText& setting = OctSet(voice);
    checkOctaveSettingBox(setting);
    // Goes through the box and not straight to the score, so that onOctaveBase does the storing
    // and the rebuild.
    Oct(voice).setText(QString::number(PitchGrid::OctaveBaseOf(setting.text())));
}

void ScoreDocument::onOctaveBase(int voice) {
    // The base must be stored before the rebuild, which adds it to every sounding row.
    m_score.setOctaveBase(voice, roundToInt(Oct(voice).number()));
    m_score.RebuildPitches(voice);
}

void ScoreDocument::onInstrument(int voice) {
    BoxText& box = Inst(voice);
    checkInstrumentBox(box);
    const int program = roundToInt(box.number());
    // The sink is optional and not owned, so whoever sets it must reset it before the sink is
    // destroyed. The label is refreshed even without one.
    if (m_programSink != nullptr) {
        m_programSink->selectProgram(voice, 0, program);
    }
    refreshInstrumentLabel(voice);
}

} // namespace orvante

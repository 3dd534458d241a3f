#pragma once

#include <QList>
#include <QRect>
#include <QWidget>
#include <array>

class QCheckBox;
class QLabel;

namespace orvante {

class BoxTextEdit;
class ScoreDocument;

// The contents of the voice panel Picture5: per voice the backdrop Image3(v - 1), the on/off box
// Check1..Check4, the instrument box Inst(v) with its name label Label1(v), and the octave box
// (OctSet, Octset2, octSet3, octSet4) with its "Set Octave" label. The boxes mirror the
// document's rule boxes; the sixteen editing buttons are added by addEditingButtons.
class VoicePanel : public QObject {
    Q_OBJECT

public:
    VoicePanel(ScoreDocument& document, QWidget* panel);

    QWidget* panel() const { return m_panel; }
    QWidget* backdrop(int voice) const;
    QCheckBox* voiceCheck(int voice) const;
    BoxTextEdit* instrumentBox(int voice) const;
    QLabel* instrumentName(int voice) const;
    BoxTextEdit* octaveBox(int voice) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The voice's instrument name in its label: in the label's place when it fits there at a
    // readable size, else on two lines in the taller place below it.
    void showInstrumentName(int voice, const QString& text);

    ScoreDocument& m_document;
    QWidget* m_panel;
    std::array<QWidget*, 4> m_backdrops{};
    std::array<QCheckBox*, 4> m_checks{};
    std::array<BoxTextEdit*, 4> m_instruments{};
    std::array<QLabel*, 4> m_names{};
    std::array<BoxTextEdit*, 4> m_octaves{};
    // Per voice: the name label's place, its place for two lines, and what lies over them.
    std::array<QRect, 4> m_namePlaces{};
    std::array<QRect, 4> m_twoLinePlaces{};
    std::array<QList<QRect>, 4> m_nameCovers{};
};

} // namespace orvante

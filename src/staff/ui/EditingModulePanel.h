#pragma once

#include <QObject>

class QLabel;
class QWidget;

namespace orvante {

class BoxTextEdit;
class ScoreDocument;

// The boxes of the editing module Picture8, left to right: the note count NoteMax ("Notes: 1"),
// the selection Text3 ("Set: 2") and Text4 ("3"), X LineX ("4 (X)"), the beat reset Text7
// ("Beat") and the base tempo Text6 ("Tempo"), each mirroring the document's rule box.
class EditingModulePanel : public QObject {
    Q_OBJECT

public:
    EditingModulePanel(ScoreDocument& document, QWidget* module);

    BoxTextEdit* noteMax() const { return m_noteMax; }
    BoxTextEdit* text3() const { return m_text3; }
    BoxTextEdit* text4() const { return m_text4; }
    BoxTextEdit* lineX() const { return m_lineX; }
    BoxTextEdit* text7() const { return m_text7; }
    BoxTextEdit* text6() const { return m_text6; }

private:
    BoxTextEdit* m_noteMax;
    BoxTextEdit* m_text3;
    BoxTextEdit* m_text4;
    BoxTextEdit* m_lineX;
    BoxTextEdit* m_text7;
    BoxTextEdit* m_text6;
};

} // namespace orvante

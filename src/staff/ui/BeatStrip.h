#pragma once

#include "staff/ui/ScrollingStrip.h"

#include <functional>

class QLineEdit;

namespace orvante {

class Score;

// The beat strip PT1(v - 1) of one voice: one beat box per column (TimeX, TimeX2, TimeX3, TimeX4
// for voices 1..4), drawn from the score in its three colours. One editor moves to the box being
// edited: moving the pointer over a box puts the editor there, gives it the focus and selects
// its whole text, so typing replaces the beat value (3 characters in voice 1, 2 in the others).
// What is typed goes to the score, which mirrors it into the column's boxes of all voices.
class BeatStrip : public ScrollingStrip {
    Q_OBJECT

public:
    // Called when the pointer moves over box c: (name, c, left of the box in the strip).
    using HoverHook = std::function<void(const QString& name, int index, int stripLeft)>;

    BeatStrip(int voice, Score& score, QWidget* container);

    int voice() const { return m_voice; }
    static QString boxName(int voice);

    void setHoverHook(HoverHook hook) { m_hover = std::move(hook); }

    // The single editor and the column it stands on (0 when none).
    QLineEdit* editor() const { return m_editor; }
    int editorColumn() const { return m_editorColumn; }
    // Puts the editor on box c (hidden when c does not exist or is off screen), focused with its
    // whole text selected when `focus`.
    void editColumn(int column, bool focus);
    // Pixel rectangle of box c.
    QRect boxRect(int column) const;

    void repaintColumns(int first, int last);
    // The note count changed: repaint and keep the editor on a box that exists.
    void noteCountChanged();

protected:
    void paintStrip(QPainter& painter, double from, double to) override;
    void stripMoved() override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    int columnAtWidgetX(double x) const;
    void pointerOver(int column);
    void syncEditor();
    void placeEditor();

    int m_voice;
    Score& m_score;
    QLineEdit* m_editor;
    int m_editorColumn = 0;
    HoverHook m_hover;
};

} // namespace orvante

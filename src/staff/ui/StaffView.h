#pragma once

#include "staff/ui/ScrollingStrip.h"

#include <QPixmap>
#include <array>

namespace orvante {

class NoteEntry;
class Score;

// The staff picture P1(v - 1) of one voice: background, the separators, note areas and red-ball
// note heads of every column, and the five staff lines in front of them, drawn from the score.
// The mouse on a note area goes to note entry as (voice, column, y in twips); a press captures
// the pointer for its column until the release. The 50-twip gap before each note area, and the
// picture beyond the last column, take no clicks.
class StaffView : public ScrollingStrip {
    Q_OBJECT

public:
    StaffView(int voice, Score& score, NoteEntry& noteEntry, QWidget* container);

    int voice() const { return m_voice; }
    // Right ends of the five staff lines and the width of the background picture (twips).
    void setLineRight(const std::array<double, 5>& right);
    void setImageWidth(double width);

    // The column whose note area is under the widget position x (0 in a gap or past the score).
    int columnAtWidgetX(double x) const;
    // The column that holds the pointer since the press (0 when none).
    int capturedColumn() const { return m_capturedColumn; }
    // Pixel rectangle of a column's note area and note head (for tests and tips).
    QRect noteAreaRect(int column) const;
    QRect headRect(int column) const;

    void repaintColumns(int first, int last);

protected:
    void paintStrip(QPainter& painter, double from, double to) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;

private:
    double yTwips(const QPointF& position) const;
    const QPixmap& headPicture(qreal ratio);
    void updateCursor(int column);

    int m_voice;
    Score& m_score;
    NoteEntry& m_noteEntry;
    std::array<double, 5> m_lineRight{};
    double m_imageWidth = 0;
    int m_capturedColumn = 0;
    bool m_pressedInPicture = false;
    QPixmap m_head;
};

} // namespace orvante

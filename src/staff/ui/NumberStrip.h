#pragma once

#include "staff/ui/ScrollingStrip.h"

#include <functional>
#include <set>

namespace orvante {

class Score;

// The number strip P13 above voice 1's staff: label Num(j), j = 0..NoteCount, shows j + 1 above
// column j + 1 (the last one names the column to come). The score player marks labels red.
class NumberStrip : public ScrollingStrip {
    Q_OBJECT

public:
    // Called when the pointer moves over label j: (name "Num", j, left of the label in the strip).
    using HoverHook = std::function<void(const QString& name, int index, int stripLeft)>;

    NumberStrip(Score& score, QWidget* container);

    void setHoverHook(HoverHook hook) { m_hover = std::move(hook); }

    int labelCount() const;
    QString labelText(int label) const;
    bool isMarked(int label) const { return m_marked.count(label) != 0; }
    // Background of label j red (true) or light green (false); labels that do not exist are
    // skipped.
    void setMarked(int label, bool marked);

    void repaintLabels(int first, int last);

protected:
    void paintStrip(QPainter& painter, double from, double to) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    Score& m_score;
    std::set<int> m_marked;
    HoverHook m_hover;
};

} // namespace orvante

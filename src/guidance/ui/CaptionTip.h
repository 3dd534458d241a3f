#pragma once

#include "guidance/CaptionTipState.h"

#include <QFrame>

class QLabel;
class QTimer;

namespace orvante {

// The caption tip of the main window: the bordered box `LBack` holding the light-yellow label
// `LInfo`, hidden again by `Timer3` after five seconds or when the pointer crosses the text.
// It mirrors a CaptionTipState; positions are the main window's client coordinates in twips.
class CaptionTip : public QFrame {
    Q_OBJECT
public:
    static constexpr int kHideAfterMs = 5000;

    explicit CaptionTip(QWidget* window);

    // Shows `text` with the box's top-left at `left`, `top` (note entry uses this).
    void ShowCaption(const QString& text, int left, int top);
    // The caption of a table row for a control at `geometry`; nothing when captions are off.
    bool showEntry(const CaptionEntry& entry, const CaptionGeometry& geometry, bool captionsOn);
    void hideCaption();

    const CaptionTipState& state() const { return m_state; }
    QLabel* label() const { return m_label; }
    QTimer* timer() const { return m_timer; }

    // Width of `text` as the label shows it, trailing spaces included, in twips.
    int textWidth(const QString& text) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();

    CaptionTipState m_state;
    QLabel* m_label = nullptr;
    QTimer* m_timer = nullptr;
};

} // namespace orvante

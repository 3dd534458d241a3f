/*
 * Paints a row of beat boxes straight from the score and lays a single line edit over the box
 * being edited. Pointer and arrow-key events end in editColumn, which records the column, loads
 * its text and colour and then positions the editor; typed text goes directly to the score. After
 * a score change, repaintColumns refreshes both the painted boxes and the editor. Column 0 stands
 * for no column throughout.
 */
#include "staff/ui/BeatStrip.h"

#include "look/Twips.h"
#include "score/Score.h"
#include "score/ScoreDocument.h"
#include "staff/StaffLayout.h"
#include "staff/ui/StaffPalette.h"
#include "staff/ui/TypedLengthValidator.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace orvante {

namespace {

// Clamping keeps the table index valid for any voice number: 0 gives index 0 and 7 gives index 3.
std::size_t voiceIndex(int voice) {
    return static_cast<std::size_t>(std::clamp(voice, 1, 4) - 1);
}

const double kBoxHeight = StaffLayout::kBeatBoxHeight;

} // namespace

QString BeatStrip::boxName(int voice) {
    return voice == 1 ? QStringLiteral("TimeX") : QStringLiteral("TimeX%1").arg(voice);
}

// The voice's row in kBeatStrip fixes the vertical place. The editor is a child of the strip, so
// Qt deletes it along with the strip.
BeatStrip::BeatStrip(int voice, Score& score, QWidget* container)
    : ScrollingStrip(container, StaffLayout::kBeatStrip[voiceIndex(voice)].top,
                     StaffLayout::kBeatStrip[voiceIndex(voice)].height),
      m_voice(voice), m_score(score), m_editor(new QLineEdit(this)) {
    setObjectName(QStringLiteral("PT1"));
    setProperty("index", voice - 1);
    // Without tracking, Qt reports moves only while a button is held, and the editor could not
    // follow a hovering pointer.
    setMouseTracking(true);

    m_editor->setObjectName(boxName(voice));
    m_editor->setFrame(false);
    m_editor->setAlignment(Qt::AlignCenter);
    m_editor->setFont(staffSmallFont(6.75));
    m_editor->setTextMargins(0, 0, 0, 0);
    m_editor->setContentsMargins(0, 0, 0, 0);
    m_editor->setValidator(new TypedLengthValidator(ScoreDocument::beatBoxLength(voice), m_editor));
    m_editor->setMouseTracking(true);
    // The editor covers its box and receives the mouse and key events there, so the strip has to
    // see them through a filter.
    m_editor->installEventFilter(this);
    m_editor->hide();

    // textEdited fires for the user's changes but not for setText, so syncEditor can load text
    // without writing it back to the score.
    connect(m_editor, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_editorColumn != 0) {
            m_score.setBeatText(m_voice, m_editorColumn, text);
        }
    });
}

// The result is in the widget's pixels and depends on the scroll position, so it must be computed
// anew after each move.
QRect BeatStrip::boxRect(int column) const {
    // The box is 200 twips high; the strip shows its top 150.
    const QRect box =
        widgetRectOf(StaffLayout::beatBoxLeft(column), 0, StaffLayout::kBeatBoxWidth, kBoxHeight);
    // The 200 twips round up to 14 pixels and are cut to the 10 of a 150-twip strip, so text is
    // centred in the visible part.
    return {box.left(), box.top(), box.width(), std::min(box.height(), height())};
}

// Positions beyond the existing columns give 0, which pointerOver ignores.
int BeatStrip::columnAtWidgetX(double x) const {
    const int column = StaffLayout::columnAt(stripXAt(x));
    return m_score.hasColumn(column) ? column : 0;
}

void BeatStrip::repaintColumns(int first, int last) {
    if (first > last) {
        return;
    }
    updateStripRange(StaffLayout::beatBoxLeft(first),
                     StaffLayout::beatBoxLeft(last) + StaffLayout::kBeatBoxWidth);
    // Repainting the strip doesn't change what the editor shows, so it is reloaded when its column
    // lies in the range.
    if (m_editorColumn >= first && m_editorColumn <= last) {
        syncEditor();
    }
}

// The editor is placed first because its column may no longer exist. The whole strip is repainted
// since boxes may have appeared or gone.
void BeatStrip::noteCountChanged() {
    placeEditor();
    update();
}

void BeatStrip::paintStrip(QPainter& painter, double from, double to) {
    const double height = StaffLayout::kBeatStrip[voiceIndex(m_voice)].height;
    painter.fillRect(QRectF(from, 0, to - from, height), colourOfBgr(StaffLayout::kStripColour));
    const auto columns = StaffLayout::columnsIn(from, to, m_score.NoteCount());
    for (int c = columns.first; c <= columns.last; ++c) {
        painter.fillRect(
            QRectF(StaffLayout::beatBoxLeft(c), 0, StaffLayout::kBeatBoxWidth, kBoxHeight),
            colourOfBgr(Score::beatBackColour(m_score.beatState(c))));
    }
    // Text in pixels, so the small face stays sharp.
    painter.save();
    // boxRect already includes the scroll offset and the change to pixels, so the painter's own
    // transform must not apply a second time.
    painter.resetTransform();
    painter.setFont(staffSmallFont(6.75));
    painter.setPen(Qt::black);
    for (int c = columns.first; c <= columns.last; ++c) {
        // The visible editor shows this text itself; editColumn repaints the box once the editor
        // has left it.
        if (c == m_editorColumn && m_editor->isVisible()) {
            continue;
        }
        painter.drawText(boxRect(c), Qt::AlignCenter, m_score.beatText(c));
    }
    painter.restore();
}

void BeatStrip::syncEditor() {
    if (m_editorColumn == 0) {
        return;
    }
    const QString& text = m_score.beatText(m_editorColumn);
    // While the user types, the score may hand back the same text. Skipping setText then keeps the
    // cursor and the undo history. When the text does differ, the cursor is kept as far as it
    // fits: position 3 becomes 2 in a text of two characters.
    if (m_editor->text() != text) {
        const int cursor = m_editor->cursorPosition();
        m_editor->setText(text);
        m_editor->setCursorPosition(std::min(cursor, static_cast<int>(text.size())));
    }
    const QColor back = colourOfBgr(Score::beatBackColour(m_score.beatState(m_editorColumn)));
    const QString style = QStringLiteral("QLineEdit { border: none; padding: 0; margin: 0; "
                                         "background: %1; color: black; }")
                              .arg(back.name());
    // Setting a style sheet makes Qt restyle the widget, so it is done only when the colour has
    // changed.
    if (m_editor->styleSheet() != style) {
        m_editor->setStyleSheet(style);
    }
}

void BeatStrip::placeEditor() {
    // The editor always stands on a box on screen, so the keyboard can reach the strip: when its
    // box has gone, it moves to the first box in view.
    const QRect view(0, 0, width(), height());
    if (!m_score.hasColumn(m_editorColumn) || !boxRect(m_editorColumn).intersects(view)) {
        // A negative position lies before the first column, so the search starts at 0 at the
        // earliest.
        const int first = StaffLayout::columnAt(std::max(0.0, visibleFrom()));
        if (!m_score.hasColumn(first) || !boxRect(first).intersects(view)) {
            // With no usable box the column is forgotten, which turns the typed-text handler and
            // syncEditor into no-ops.
            m_editorColumn = 0;
            m_editor->hide();
            return;
        }
        m_editorColumn = first;
        m_editor->setProperty("index", first);
        syncEditor();
    }
    m_editor->setGeometry(boxRect(m_editorColumn));
    m_editor->show();
}

// The base class calls this after setting the new geometry, so boxRect gives current positions.
// Scrolling can leave the widget itself in place, and then the editor would not move on its own.
void BeatStrip::stripMoved() {
    placeEditor();
}

// A column the score doesn't have leaves the editor where it is. For one that exists but is out of
// view, placeEditor moves on to the first box in view.
void BeatStrip::editColumn(int column, bool focus) {
    if (!m_score.hasColumn(column)) {
        return;
    }
    if (column != m_editorColumn) {
        const int old = m_editorColumn;
        m_editorColumn = column;
        m_editor->setProperty("index", column);
        syncEditor();
        placeEditor();
        // The old box was painted without its text while the editor stood on it, so it has to be
        // drawn again.
        if (old != 0) {
            repaintColumns(old, old);
        }
    }
    // Qt remembers a focus request made to a hidden widget and grants it on showing, so only a
    // visible editor may ask.
    if (focus && m_editor->isVisible() && isEnabled()) {
        m_editor->setFocus(Qt::MouseFocusReason);
        m_editor->selectAll();
    }
}

// Runs for each move, even inside the same box, so the focus and the full selection are renewed
// before the hook is told.
void BeatStrip::pointerOver(int column) {
    if (column == 0) {
        return;
    }
    editColumn(column, true);
    if (m_hover) {
        m_hover(boxName(m_voice), column, StaffLayout::beatBoxLeft(column));
    }
}

void BeatStrip::mouseMoveEvent(QMouseEvent* event) {
    pointerOver(columnAtWidgetX(event->position().x()));
}

void BeatStrip::mousePressEvent(QMouseEvent* event) {
    pointerOver(columnAtWidgetX(event->position().x()));
}

bool BeatStrip::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_editor) {
        if (event->type() == QEvent::MouseMove) {
            const auto* move = static_cast<QMouseEvent*>(event);
            // With a button held the user is selecting part of the text, and selecting everything
            // again would undo that.
            if (move->buttons() == Qt::NoButton) {
                pointerOver(m_editorColumn);
            }
        } else if (event->type() == QEvent::KeyPress) {
            // Left at the start and Right at the end of the text step to the neighbouring box.
            const auto* key = static_cast<QKeyEvent*>(event);
            const int cursor = m_editor->cursorPosition();
            int step = 0;
            // Entering a box selects its text, so the first arrow key goes to the line edit and
            // just drops the selection; the next one at the edge steps on. An empty box has no
            // selection and is left at once.
            if (key->key() == Qt::Key_Left && cursor == 0 && !m_editor->hasSelectedText()) {
                step = -1;
            } else if (key->key() == Qt::Key_Right && cursor == m_editor->text().size() &&
                       !m_editor->hasSelectedText()) {
                step = 1;
            }
            const int target = m_editorColumn + step;
            if (step != 0 && m_score.hasColumn(target)) {
                const QRect box = boxRect(target);
                // A neighbour that is partly visible will do. If it is fully out of view, the key
                // is still consumed but the editor stays.
                if (box.right() >= 0 && box.left() < width()) {
                    editColumn(target, true);
                }
                return true;
            }
        }
    }
    return ScrollingStrip::eventFilter(watched, event);
}

void BeatStrip::changeEvent(QEvent* event) {
    ScrollingStrip::changeEvent(event);
    // Disabling clears the selection, and editColumn selects nothing again until the strip is
    // enabled.
    if (event->type() == QEvent::EnabledChange && !isEnabled()) {
        m_editor->deselect();
    }
}

} // namespace orvante

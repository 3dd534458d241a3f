/*
 * Shows plain text in a read-only box inside a white frame. The constructor builds both children
 * and places them once; after that each resize event has layoutChildren() compute their rectangles
 * again from the current inner size. No Qt layout manager is involved, so a new child would have
 * to be placed there too.
 */
#include "guidance/ui/TextWindow.h"

#include "guidance/TextWindowLayout.h"
#include "look/Twips.h"

#include <QFrame>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>

namespace orvante {

namespace {

// The window's own icon: a page of text.
QIcon pageIcon() {
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 64, 128), 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6.5, 3.5, 19, 25));
    p.setPen(QPen(QColor(0, 128, 192), 1.5));
    // Draws four lines of text, at y = 9, 13, 17 and 21; the next step, 25, is past the limit.
    for (int y = 9; y <= 23; y += 4) {
        p.drawLine(QPointF(10, y), QPointF(22, y));
    }
    return QIcon(pixmap);
}

QFont textFont() {
    QFont font;
    // Qt tries the families in this order, so the later ones serve systems without the first.
    font.setFamilies({QStringLiteral("Arial"), QStringLiteral("Liberation Sans"),
                      QStringLiteral("Arimo"), QStringLiteral("Helvetica")});
    font.setPointSizeF(9.75);
    return font;
}

} // namespace

TextWindow::TextWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("CopyR"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    // No title. An empty one would make the window system show the application's name instead,
    // so the title is a blank.
    setWindowTitle(QStringLiteral(" "));
    setWindowIcon(pageIcon());

    m_frame = new QFrame(this);
    m_frame->setObjectName(QStringLiteral("Picture1"));
    m_frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_frame->setAutoFillBackground(true);
    QPalette white = m_frame->palette();
    white.setColor(QPalette::Window, Qt::white);
    // The frame paints its background with the Window role, the text box with Base. Setting both
    // lets the two share one palette.
    white.setColor(QPalette::Base, Qt::white);
    m_frame->setPalette(white);

    m_text = new QPlainTextEdit(m_frame);
    m_text->setObjectName(QStringLiteral("Text1"));
    m_text->setFrameStyle(QFrame::NoFrame);
    m_text->setPalette(white);
    m_text->setReadOnly(true);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    // A bar that is always there keeps the wrapping width the same for short and long texts. Lines
    // wrap at the box's width, so no horizontal bar is needed.
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    m_text->setFont(textFont());

    // No minimum beyond what the platform insists on: the layout copes with any size.
    setMinimumSize(0, 0);
    m_frame->setMinimumSize(0, 0);
    m_text->setMinimumSize(0, 0);
    resize(designSize());
    // Qt holds back the resize event of a hidden window until it is shown, so the children are
    // placed here to have their proper sizes before that.
    layoutChildren();
}

// The allowance is 120 twips in width and 510 in height.
QSize TextWindow::designSize() {
    // 8565 x 6540 twips outside, less a sizable frame and a title bar.
    return twipsSize(8445, 6030);
}

void TextWindow::setText(const QString& text) {
    m_text->setPlainText(text);
}

// Line breaks come back as a single LF, even where the text was set with CR LF, so the result can
// differ from the string given to setText().
QString TextWindow::text() const {
    return m_text->toPlainText();
}

void TextWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChildren();
}

// Sizes go from pixels to twips for the layout rules and back again. The text rectangle is
// relative to the frame, which fits because the text box is the frame's child.
void TextWindow::layoutChildren() {
    const TextWindowLayout layout =
        TextWindowLayout::forInnerSize(toTwips(width()), toTwips(height()));
    m_frame->setGeometry(
        twipsRect(layout.frame.left, layout.frame.top, layout.frame.width, layout.frame.height));
    m_text->setGeometry(
        twipsRect(layout.text.left, layout.text.top, layout.text.width, layout.text.height));
}

} // namespace orvante

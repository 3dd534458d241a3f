/*
 * Builds the row of captioned boxes in the editing module and ties each to its rule box in the
 * document. One helper creates every box with its caption, and the constructor then gives the note
 * count its own look, names two captions and sets the tab order. Text flows through BoxTextEdit in
 * both directions, so nothing here copies values.
 */
#include "staff/ui/EditingModulePanel.h"

#include "look/Twips.h"
#include "score/ScoreDocument.h"
#include "staff/ui/BoxTextEdit.h"
#include "staff/ui/StaffPalette.h"

#include <QLabel>
#include <QVariant>

namespace orvante {

namespace {

// Colours hold blue, green and red from the high byte down: here blue FB, green FC and red E0.
constexpr std::uint32_t kBoxColour = 0x00FBFCE0;
// The note count, which nobody types into, reads red on the grey-green of the display boxes.
constexpr std::uint32_t kCountBack = 0x00D9D7AC;
constexpr std::uint32_t kCountText = 0x000000FF;
constexpr int kBoxTop = 180;
constexpr int kBoxHeight = 285;
constexpr int kLabelTop = 0;

// Both the box and its caption become children of the module, which deletes them. A maxTyped of 0
// sets no typing limit.
BoxTextEdit* makeBox(BoxText& box, int maxTyped, QWidget* module, const char* name, int left,
                     int width, const QString& label, const QString& accessibleName) {
    auto* edit = new BoxTextEdit(box, maxTyped, module);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(twipsRect(left, kBoxTop, width, kBoxHeight));
    edit->setAlignment(Qt::AlignCenter);
    edit->setAccessibleName(accessibleName);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, colourOfBgr(kBoxColour));
    palette.setColor(QPalette::Text, Qt::black);
    edit->setPalette(palette);

    auto* caption = new QLabel(label, module);
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(9);
    caption->setFont(font);
    QPalette labelPalette = caption->palette();
    labelPalette.setColor(QPalette::WindowText, Qt::white);
    caption->setPalette(labelPalette);
    // The label must take its final size here, because centring it below uses its width.
    caption->adjustSize();
    // Centred over its box.
    const QRect boxRect = edit->geometry();
    // A box at 150 twips, 375 wide, covers pixels 10 to 34 with its centre at 22, so a caption 40
    // pixels wide starts at 2.
    caption->move(boxRect.center().x() - caption->width() / 2, twips(kLabelTop));
    caption->setBuddy(edit);
    // Keeps the caption findable from its box. It is stored as a plain QObject pointer, the type
    // nameLabel asks for.
    edit->setProperty("caption", QVariant::fromValue(static_cast<QObject*>(caption)));
    return edit;
}

void nameLabel(QWidget* box, const QString& name, int index) {
    // A box without a stored caption gives null and is skipped.
    if (auto* label = qobject_cast<QLabel*>(box->property("caption").value<QObject*>())) {
        label->setObjectName(name);
        // A negative index means the label gets no index property.
        if (index >= 0) {
            label->setProperty("index", index);
        }
    }
}

} // namespace

// Members are initialised in the order the class declares them, so the boxes are created from left
// to right.
EditingModulePanel::EditingModulePanel(ScoreDocument& document, QWidget* module)
    : QObject(module), m_noteMax(makeBox(document.NoteMax(), 0, module, "NoteMax", 150, 375,
                                         tr("Notes: 1"), tr("Number of notes"))),
      m_text3(makeBox(document.Text3(), ScoreDocument::kColumnBoxLength, module, "Text3", 660, 405,
                      tr("Set: 2"), tr("First note of the selection"))),
      m_text4(makeBox(document.Text4(), ScoreDocument::kColumnBoxLength, module, "Text4", 1170, 405,
                      tr("3"), tr("Last note of the selection"))),
      m_lineX(makeBox(document.LineX(), ScoreDocument::kColumnBoxLength, module, "LineX", 1740, 405,
                      tr("4 (X)"),
                      tr("X: columns to add or scroll, destination of a move or copy"))),
      m_text7(makeBox(document.Text7(), ScoreDocument::kBeatResetBoxLength, module, "Text7", 2520,
                      255, tr("Beat"), tr("Beat for every note up to the last of the selection"))),
      m_text6(makeBox(document.Text6(), ScoreDocument::kTempoBoxLength, module, "Text6", 2880, 450,
                      tr("Tempo"), tr("Base tempo in milliseconds per beat"))) {
    // Read-only blocks typing but not updates: a change in the document's box still reaches the
    // display.
    m_noteMax->setReadOnly(true);
    QPalette countPalette = m_noteMax->palette();
    countPalette.setColor(QPalette::Base, colourOfBgr(kCountBack));
    countPalette.setColor(QPalette::Text, colourOfBgr(kCountText));
    // Replaces the colours makeBox gave to all boxes, so this has to come after the box is built.
    m_noteMax->setPalette(countPalette);
    // The two labels the layout names.
    nameLabel(m_text7, QStringLiteral("Label9"), -1);
    nameLabel(m_text6, QStringLiteral("Label5"), 0);
    // Each call links just two widgets, so the pairs must run in sequence, each starting where the
    // last one ended.
    QWidget::setTabOrder(m_noteMax, m_text3);
    QWidget::setTabOrder(m_text3, m_text4);
    QWidget::setTabOrder(m_text4, m_lineX);
    QWidget::setTabOrder(m_lineX, m_text7);
    QWidget::setTabOrder(m_text7, m_text6);
}

} // namespace orvante

#include "staff/ui/BoxTextEdit.h"

#include "score/BoxText.h"
#include "staff/ui/TypedLengthValidator.h"

namespace orvante {

BoxTextEdit::BoxTextEdit(BoxText& box, int maxTyped, QWidget* parent)
    : QLineEdit(parent), m_box(box) {
    if (maxTyped > 0) {
        setValidator(new TypedLengthValidator(maxTyped, this));
    }
    QLineEdit::setText(box.text());
    connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_box.setText(text);
        // The rule may have replaced the text; show what the box holds now.
        showText(m_box.text());
    });
    connect(&box, &BoxText::textChanged, this, [this] { showText(m_box.text()); });
}

void BoxTextEdit::showText(const QString& text) {
    if (QLineEdit::text() != text) {
        QLineEdit::setText(text);
    }
}

} // namespace orvante

/*
 * Holds a box's text and runs a change handler that may re-enter setText().
 */
#include "score/BoxText.h"

#include "score/NumberRules.h"

namespace orvante {

BoxText::BoxText(QString text, QObject* parent) : QObject(parent), m_text(std::move(text)) {}

double BoxText::number() const {
    return readNumber(m_text);
}

void BoxText::setText(const QString& text) {
    if (text == m_text) {
        return;
    }
    // Stored before the signal and the handler, so both read the new text.
    m_text = text;
    emit textChanged(m_text);
    if (m_handler && m_depth < kMaxHandlerDepth) {
        ++m_depth;
        m_handler();
        --m_depth;
    }
}

} // namespace orvante

#pragma once

#include <QValidator>

namespace orvante {

// Limits what is typed into a box to a number of characters, as a box's "at most n typed
// characters" does, while text the program sets (which QLineEdit does not validate) may be
// longer. QLineEdit's maxLength would cut program text too.
class TypedLengthValidator : public QValidator {
    Q_OBJECT

public:
    TypedLengthValidator(int maxLength, QObject* parent = nullptr)
        : QValidator(parent), m_maxLength(maxLength) {}

    State validate(QString& input, int& /*pos*/) const override {
        return input.size() <= m_maxLength ? Acceptable : Invalid;
    }

    int maxLength() const { return m_maxLength; }

private:
    int m_maxLength;
};

} // namespace orvante

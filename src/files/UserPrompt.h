#pragma once

#include <QString>

namespace orvante {

// Message boxes, titled "ORVANTE" unless a title is given. The windows use QMessageBox; tests
// answer with a fake.
class UserPrompt {
public:
    enum class Icon { None, Information, Warning, Critical, Question };

    virtual ~UserPrompt() = default;

    // A message with an OK button.
    virtual void tell(const QString& text, Icon icon = Icon::None) = 0;
    // A question with Yes and No, No being the default; true for Yes.
    virtual bool askYesNo(const QString& text, const QString& title) = 0;
};

} // namespace orvante

#pragma once

#include <QString>

namespace orvante {

// Message boxes, titled "ORVANTE" unless a title is given. The windows use QMessageBox; tests
// answer with a fake.
class UserPrompt {
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    enum class Answer { No, Yes };

    virtual ~UserPrompt() = default;

    // A message with an OK button.
    virtual void tell(const QString& text, Icon icon = Icon::None) = 0;
    // A question with Yes and No; Return gives `byDefault` (No unless told), Escape No. True for
    // Yes.
    virtual bool askYesNo(const QString& text, const QString& title,
                          Answer byDefault = Answer::No) = 0;
};

} // namespace orvante

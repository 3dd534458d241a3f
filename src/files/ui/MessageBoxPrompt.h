#pragma once

#include "files/UserPrompt.h"

class QWidget;

namespace orvante {

// UserPrompt through the standard message boxes, titled "ORVANTE" unless a title is given.
class MessageBoxPrompt : public UserPrompt {
public:
    explicit MessageBoxPrompt(QWidget* parent = nullptr) : m_parent(parent) {}

    void tell(const QString& text, Icon icon = Icon::None) override;
    bool askYesNo(const QString& text, const QString& title,
                  Answer byDefault = Answer::No) override;

private:
    QWidget* m_parent;
};

} // namespace orvante

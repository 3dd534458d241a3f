/*
 * Shows messages and questions in modal message boxes. exec() blocks the caller until the box is
 * answered but runs an event loop meanwhile, so timers and other events can still run code before
 * the call returns.
 */
#include "files/ui/MessageBoxPrompt.h"

#include <QMessageBox>

namespace orvante {

namespace {

const QString kTitle = QStringLiteral("ORVANTE");

QMessageBox::Icon boxIcon(UserPrompt::Icon icon) {
    switch (icon) {
    case UserPrompt::Icon::Information:
        return QMessageBox::Information;
    case UserPrompt::Icon::Warning:
        return QMessageBox::Warning;
    case UserPrompt::Icon::Critical:
        return QMessageBox::Critical;
    case UserPrompt::Icon::Question:
        return QMessageBox::Question;
    // None leaves the switch and gets NoIcon from the return below.
    case UserPrompt::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

} // namespace

void MessageBoxPrompt::tell(const QString& text, Icon icon) {
    QMessageBox box(boxIcon(icon), kTitle, text, QMessageBox::Ok, m_parent);
    box.exec();
}

bool MessageBoxPrompt::askYesNo(const QString& text, const QString& title, Answer byDefault) {
    QMessageBox box(QMessageBox::Question, title.isEmpty() ? kTitle : title, text,
                    QMessageBox::Yes | QMessageBox::No, m_parent);
    box.setDefaultButton(byDefault == Answer::Yes ? QMessageBox::Yes : QMessageBox::No);
    // Escape or closing the box counts as No even when Yes is the default button, so true is
    // returned only when Yes was pressed.
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

} // namespace orvante

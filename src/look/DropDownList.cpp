/*
 * Emits aboutToDrop before opening, so directly connected slots can refill the list first.
 */
#include "look/DropDownList.h"

namespace orvante {

void DropDownList::showPopup() {
    emit aboutToDrop();
    QComboBox::showPopup();
}

} // namespace orvante

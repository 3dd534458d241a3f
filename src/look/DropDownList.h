#pragma once

#include <QComboBox>

namespace orvante {

// A drop-down list that says when its list is about to drop, so that its owner can fill it
// with what is there now.
class DropDownList : public QComboBox {
    Q_OBJECT

public:
    using QComboBox::QComboBox;
    void showPopup() override;

signals:
    void aboutToDrop();
};

} // namespace orvante

#pragma once

#include <QMainWindow>

class QCheckBox;

namespace orvante::test {

// A stand-in for the main window: the controls the captions describe, with their objectNames
// and positions (twips), in the containers the real window puts them in. Array elements use
// both naming forms: "Name(i)" and "Name" with the dynamic property "index".
class FakeMainWindow : public QMainWindow {
public:
    FakeMainWindow();

    QWidget* client() const { return centralWidget(); }
    QWidget* control(const QString& objectName, int index = -1) const;
    QCheckBox* capCheck() const;
};

} // namespace orvante::test

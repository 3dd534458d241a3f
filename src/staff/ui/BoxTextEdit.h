#pragma once

#include <QLineEdit>

namespace orvante {

class BoxText;

// A text box that mirrors a rule box of the document: what the user types goes to the box (whose
// change handler applies the rule), and whatever text the box ends up with is shown. At most
// `maxTyped` characters can be typed (0: no limit); text set by the program may be longer.
class BoxTextEdit : public QLineEdit {
    Q_OBJECT

public:
    BoxTextEdit(BoxText& box, int maxTyped, QWidget* parent = nullptr);

    BoxText& box() const { return m_box; }

private:
    void showText(const QString& text);

    BoxText& m_box;
};

} // namespace orvante

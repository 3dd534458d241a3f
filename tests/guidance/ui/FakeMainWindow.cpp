/*
 * Builds a window of plain Qt widgets at fixed twips positions and finds them again by name and
 * index. Small templates create, name and place each widget, and the constructor nests them in
 * panels and staves, so a position counts from the parent's corner. Stacking matters as much as
 * position, because the pointer reaches the topmost widget. The lookup accepts both ways in which
 * array elements are named.
 */
#include "FakeMainWindow.h"

#include "look/Twips.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace orvante::test {

namespace {

// The parent owns the new widget, so callers keep the pointer only for further setup.
template <typename W>
W* make(QWidget* parent, const QString& name, int left, int top, int width, int height) {
    auto* w = new W(parent);
    w->setObjectName(name);
    w->setGeometry(twipsRect(left, top, width, height));
    return w;
}

// An array element named "Name(i)".
QLabel* icon(QWidget* parent, const char* name, int index, int left, int top) {
    return make<QLabel>(parent, QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index), left,
                        top, 255, 225);
}

// An array element named "Name" with the property "index".
template <typename W>
W* element(QWidget* parent, const char* name, int index, int left, int top, int width, int height) {
    W* w = make<W>(parent, QLatin1String(name), left, top, width, height);
    w->setProperty("index", index);
    return w;
}

} // namespace

// Later siblings lie above earlier ones unless raised or lowered. The first staff starts at 1245
// and so covers the last 30 twips of the control panel, which ends at 1275.
FakeMainWindow::FakeMainWindow() {
    setObjectName(QStringLiteral("main"));
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("mainClient"));
    setCentralWidget(client);
    client->setFixedSize(twipsSize(9660, 6720));

    // Control panel.
    QWidget* panel = make<QWidget>(client, QStringLiteral("Picture6"), 0, 0, 9660, 1275);
    make<QWidget>(panel, QStringLiteral("ButBac1"), 120, 90, 4065, 1005)->lower();
    icon(panel, "ButPic", 1, 450, 180);
    icon(panel, "ButPic", 2, 900, 180);
    icon(panel, "ButPic", 3, 1440, 180);
    icon(panel, "ButPic", 7, 3450, 195);
    element<QLabel>(panel, "Image2", 1, 5700, 150, 285, 285);
    element<QLabel>(panel, "Image2", 2, 6210, 150, 285, 285);
    element<QLabel>(panel, "Image2", 6, 8340, 210, 225, 225);
    make<QRadioButton>(panel, QStringLiteral("OptLock"), 5970, 210, 225, 195);
    auto* cap = make<QCheckBox>(panel, QStringLiteral("CapCheck"), 8580, 210, 255, 225);
    cap->setChecked(true);
    make<QRadioButton>(panel, QStringLiteral("Option1"), 330, 465, 600, 195);
    // Loadfile overlaps Option1 and must win there. Option1 stays reachable at its left edge, from
    // 330 to 390.
    make<QPushButton>(panel, QStringLiteral("Loadfile"), 390, 480, 435, 195)->raise();
    make<QLineEdit>(panel, QStringLiteral("Text5"), 390, 720, 3465, 285);
    // The list covers most of Text5, so it stays hidden until a test shows it; otherwise it would
    // take the pointer meant for Text5.
    make<QComboBox>(panel, QStringLiteral("Combo1"), 510, 690, 3375, 315)->hide();
    icon(panel, "BPic1", 1, 4320, 150);
    icon(panel, "BPic1", 5, 5310, 180);
    QWidget* module = make<QWidget>(panel, QStringLiteral("Picture8"), 5790, 570, 3465, 540);
    make<QLineEdit>(module, QStringLiteral("NoteMax"), 150, 180, 375, 285);
    make<QLineEdit>(module, QStringLiteral("Text3"), 660, 180, 405, 285);
    make<QLineEdit>(module, QStringLiteral("LineX"), 1740, 180, 405, 285);
    icon(module, "BPic1", 4, 2220, 240);

    // Voice panel, with a backdrop holding voice 1's controls as the real panel may.
    QWidget* voices = make<QWidget>(client, QStringLiteral("Picture5"), 0, 1275, 1365, 5445);
    make<QCheckBox>(voices, QStringLiteral("Check1"), 150, 120, 405, 225);
    make<QCheckBox>(voices, QStringLiteral("Check4"), 120, 4200, 495, 195);
    element<QLineEdit>(voices, "Inst", 2, 660, 1460, 345, 285);
    make<QLineEdit>(voices, QStringLiteral("octSet3"), 990, 3180, 195, 285);
    QWidget* backdrop = element<QLabel>(voices, "Image3", 0, 0, -30, 1320, 1440);
    // The backdrop is created after Check1 and covers its place, so without lowering it would take
    // the pointer from that box.
    backdrop->lower();
    // Places inside the backdrop include its own offset of -30: 1275 - 30 + 870 puts this icon at
    // 2115 in the client area.
    element<QLabel>(backdrop, "BTI", 1, 150, 870, 195, 195);
    icon(voices, "BTI", 13, 150, 4890);

    // Staves of voices 1, 2 and 3 with their strips and guides.
    QWidget* staff1 = make<QWidget>(client, QStringLiteral("Picture3"), 1350, 1245, 8265, 1665);
    QWidget* numbers = make<QWidget>(staff1, QStringLiteral("P13"), 240, 0, 7900, 165);
    for (int j = 0; j <= 34; ++j) {
        // Indexes start at 0 but the text at 1: Num 14 shows 15 and starts at 225 * 14 = 3150. The
        // beat boxes below count from 1, so TimeX 15 starts at the same 3150.
        element<QLabel>(numbers, "Num", j, 225 * j, 0, 225, 165)->setText(QString::number(j + 1));
    }
    QWidget* beats1 = make<QWidget>(staff1, QStringLiteral("PT1(0)"), 240, 1305, 7900, 150);
    for (int c = 1; c <= 34; ++c) {
        element<QLineEdit>(beats1, "TimeX", c, 225 * (c - 1), 0, 225, 150)->setText("4");
    }
    // The guide starts above and left of its staff and is taller than it, so the staff clips it on
    // those sides and at the bottom.
    icon(staff1, "Picture7", 1, -30, -90)->resize(twipsSize(285, 1995));
    QWidget* staff2 = make<QWidget>(client, QStringLiteral("Picture4"), 1350, 2700, 8295, 1365);
    icon(staff2, "Picture7", 0, -30, -270)->resize(twipsSize(285, 1995));
    QWidget* staff3 = make<QWidget>(client, QStringLiteral("Picture1"), 1350, 4020, 8265, 1365);
    QWidget* beats3 = make<QWidget>(staff3, QStringLiteral("PT1(2)"), 240, 1170, 7900, 150);
    for (int c = 1; c <= 34; ++c) {
        element<QLineEdit>(beats3, "TimeX3", c, 225 * (c - 1), 0, 225, 150)->setText("4");
    }
    // Fits the window to the client, whose size is fixed.
    adjustSize();
}

// A negative index matches the name alone and returns the first hit, even for an array element.
// With no match the result is null, which callers have to check.
QWidget* FakeMainWindow::control(const QString& objectName, int index) const {
    const QList<QWidget*> all = findChildren<QWidget*>();
    for (QWidget* w : all) {
        if (index < 0 && w->objectName() == objectName) {
            return w;
        }
        // The validity test matters for index 0, since a missing property also converts to 0 and a
        // plain widget of that name would match.
        if (index >= 0 &&
            (w->objectName() == QStringLiteral("%1(%2)").arg(objectName).arg(index) ||
             (w->objectName() == objectName && w->property("index").toInt() == index &&
              w->property("index").isValid()))) {
            return w;
        }
    }
    return nullptr;
}

QCheckBox* FakeMainWindow::capCheck() const {
    return findChild<QCheckBox*>(QStringLiteral("CapCheck"));
}

} // namespace orvante::test

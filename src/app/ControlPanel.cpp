/*
 * Lays out a fixed panel of pictures, picture buttons, option buttons, lists and counters, placed
 * in twips, and turns clicks on them into signals for its owner. The build steps of the
 * constructor depend on their order: the option group joins buttons made by an earlier step, hover
 * rules need the backdrops, and later widgets are stacked above earlier ones. A picture button
 * reports its index, which a switch maps to a signal or to a local action. The File, Instr and
 * MIDI Drivers options swap the entry fields that share one strip of the panel. The device and
 * instrument lists are filled from outside, with their signals blocked meanwhile.
 */
#include "app/ControlPanel.h"

#include "guidance/ui/MessagePanel.h"
#include "look/Artwork.h"
#include "look/BgrColor.h"
#include "look/DropDownList.h"
#include "look/FittedText.h"
#include "look/Fonts.h"
#include "look/PictureButton.h"
#include "look/Twips.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace orvante {

namespace {

// The counters' and the note-name box's font.
QFont displayFont() {
    return layoutFont(QStringLiteral("MS Sans Serif"), 8.25, true);
}

// One row of a button table. Only the left and top of `frame` are read; its size comes from the
// constants below, so the tables leave width and height at 0.
struct ButtonLayout {
    int index;
    const char* art;
    QRect icon;  // twips
    QRect frame; // twips
};

// Frame sizes in twips, shared by all buttons of a family. At 15 twips to a pixel (96 dpi) a
// toolbar frame is 31 by 17 pixels and a round one 20 by 18.
constexpr int kToolbarFrameW = 465;
constexpr int kToolbarFrameH = 255;
constexpr int kRoundFrameW = 300;
constexpr int kRoundFrameH = 270;

// Sets the same two colours under several palette roles, because line edits, lists and buttons
// paint from different ones. Starting from the widget's present palette keeps its other roles.
void setColors(QWidget* widget, quint32 background, QColor text) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, bgrColor(background));
    palette.setColor(QPalette::Window, bgrColor(background));
    palette.setColor(QPalette::Button, bgrColor(background));
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::ButtonText, text);
    widget->setPalette(palette);
}

// Switches on the dark panel: light caption, dark mark on a cream box.
void setSwitchColors(QWidget* widget, QColor caption) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, caption);
    palette.setColor(QPalette::Text, QColor(0x0B, 0x2A, 0x44));
    palette.setColor(QPalette::Base, bgrColor(kBoxCream));
    widget->setPalette(palette);
}

// Returns the widget with its own type, so that creating, naming and placing it fit in one
// expression. The rectangle is used as it comes: callers convert it with twipsRect() first.
template <typename T> T* named(T* widget, const char* name, const QRect& twipsGeometry) {
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(twipsGeometry);
    return widget;
}

} // namespace

ControlPanel::ControlPanel(Artwork& art, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Picture6"));
    setAutoFillBackground(true);
    QPalette panel = palette();
    panel.setColor(QPalette::Window, bgrColor(kPanelBlue));
    setPalette(panel);
    resize(twipsSize(kWidthTwips, kHeightTwips));

    // Backdrops come first so that they lie below everything else. buildSources() must precede
    // buildSwitches(), which puts the source options into its group, and buildRoundButtons() needs
    // both the backdrops and the toolbar for its hover rules.
    buildBackdrops(art);
    buildToolbar(art);
    buildSources();
    buildDisplays();
    buildSwitches(art);
    buildRoundButtons(art);

    // Made last, so it is stacked above the widgets it overlaps: it spans 4230 to 9435 twips
    // across and 510 to 1095 down, which takes in both counters and most of the editing module.
    m_messagePanel = new MessagePanel(this);
    m_messagePanel->setGeometry(twipsRect(4230, 510, 5205, 585));
}

void ControlPanel::buildBackdrops(Artwork& art) {
    // The large picture is made before the two smaller ones, which lie inside it and would
    // otherwise be covered.
    m_butBack = named(new PictureImage(this, art.picture(QStringLiteral("backdrop-panel"))),
                      "ButBack", twipsRect(30, 30, 9525, 1185));
    m_butBac1 = named(new PictureImage(this, art.picture(QStringLiteral("backdrop-toolbar"))),
                      "ButBac1", twipsRect(120, 90, 4065, 1005));
    m_b7 = named(new PictureImage(this, art.picture(QStringLiteral("backdrop-strip"))), "B7",
                 twipsRect(4170, 90, 5310, 435));
}

void ControlPanel::buildToolbar(Artwork& art) {
    FrameLooks looks{art.picture(QStringLiteral("frame-toolbar-raised")),
                     art.picture(QStringLiteral("frame-toolbar-pressed")),
                     art.picture(QStringLiteral("frame-toolbar-hover"))};
    m_toolbar = new PictureButtonFamily(QStringLiteral("ButPic"), QStringLiteral("BTN"), looks,
                                        ButtonTrigger::Release, this);
    m_toolbar->setFrameHoverRaises(true);
    const ButtonLayout buttons[] = {
        {1, "toolbar-open", {450, 180, 255, 225}, {330, 180, 0, 0}},
        {2, "toolbar-play", {900, 180, 320, 255}, {840, 180, 0, 0}},
        {3, "toolbar-stop", {1440, 180, 255, 225}, {1350, 180, 0, 0}},
        {4, "toolbar-save", {1980, 210, 225, 195}, {1860, 180, 0, 0}},
        {5, "toolbar-clear", {2430, 120, 345, 345}, {2370, 180, 0, 0}},
        {6, "toolbar-record", {2970, 180, 255, 225}, {2880, 180, 0, 0}},
        {7, "toolbar-exit", {3450, 200, 315, 195}, {3390, 180, 0, 0}},
    };
    for (const ButtonLayout& b : buttons) {
        // The rectangles are handed over in twips, not passed through twipsRect(). The first row's
        // frame, for example, becomes 330, 180, 465, 255.
        m_toolbar->addButton(b.index, this, b.icon,
                             QRect(b.frame.x(), b.frame.y(), kToolbarFrameW, kToolbarFrameH),
                             art.picture(QLatin1String(b.art)));
    }
    connect(m_toolbar, &PictureButtonFamily::activated, this, &ControlPanel::onToolbar);
}

void ControlPanel::buildRoundButtons(Artwork& art) {
    // Must exist before the round buttons, since one of them is its child. It starts hidden, and
    // ToggleEditingModule() brings it up.
    m_editingModule = named(new PictureImage(this, art.picture(QStringLiteral("backdrop-module"))),
                            "Picture8", twipsRect(5790, 570, 3465, 540));
    m_editingModule->hide();

    FrameLooks looks{art.picture(QStringLiteral("frame-round-raised")),
                     art.picture(QStringLiteral("frame-round-pressed")),
                     art.picture(QStringLiteral("frame-round-hover"))};
    m_round = new PictureButtonFamily(QStringLiteral("BPic1"), QStringLiteral("BTN1"), looks,
                                      ButtonTrigger::Press, this);
    const ButtonLayout buttons[] = {
        {1, "round-home", {4320, 150, 195, 285}, {4260, 150, 0, 0}},
        {2, "round-left", {4620, 180, 195, 195}, {4590, 150, 0, 0}},
        {3, "round-right", {4980, 180, 195, 195}, {4920, 150, 0, 0}},
        {4, "round-add", {2220, 240, 195, 195}, {2190, 210, 0, 0}},
        {5, "round-edit", {5310, 180, 195, 195}, {5280, 150, 0, 0}},
    };
    for (const ButtonLayout& b : buttons) {
        // Button 4 belongs to the editing module and shows and hides with it. Its position counts
        // from the module's corner: 2220, 240 there is 8010, 810 on the panel.
        QWidget* parent = b.index == 4 ? static_cast<QWidget*>(m_editingModule) : this;
        m_round->addButton(b.index, parent, b.icon,
                           QRect(b.frame.x(), b.frame.y(), kRoundFrameW, kRoundFrameH),
                           art.picture(QLatin1String(b.art)));
    }
    connect(m_round, &PictureButtonFamily::activated, this, &ControlPanel::onRoundButton);

    // Hover rules of the backdrops.
    m_toolbar->raiseOnHover(m_butBac1, {1, 2, 3, 4, 5, 6, 7});
    m_round->raiseOnHover(m_butBac1, {1, 2, 3, 4});
    for (QWidget* backdrop : {static_cast<QWidget*>(m_b7), static_cast<QWidget*>(m_butBack),
                              static_cast<QWidget*>(m_editingModule)}) {
        m_round->raiseOnHover(backdrop, {1, 2, 3, 4, 5});
    }

    m_combo3 = named(new QComboBox(m_editingModule), "Combo3", twipsRect(0, 0, 1500, 315));
    m_combo3->setEditable(true);
    m_combo3->hide();
}

void ControlPanel::buildSwitches(Artwork& art) {
    struct SwitchIcon {
        int index;
        const char* art;
        QRect rect;
    };
    const SwitchIcon icons[] = {
        {1, "switch-lock", {5700, 150, 285, 285}},
        {2, "switch-unlock", {6210, 150, 285, 285}},
        {3, "switch-testnote", {6750, 180, 255, 285}},
        {4, "switch-erase", {7260, 150, 285, 285}},
        {5, "switch-reset", {7800, 180, 255, 255}},
        {6, "switch-captions", {8340, 210, 225, 225}},
        {7, "switch-scroll", {8880, 180, 225, 255}},
    };
    for (const SwitchIcon& icon : icons) {
        auto* image = new PictureImage(this, art.picture(QLatin1String(icon.art)));
        image->setObjectName(
            PictureButtonFamily::indexedName(QStringLiteral("Image2"), icon.index));
        image->setGeometry(
            twipsRect(icon.rect.x(), icon.rect.y(), icon.rect.width(), icon.rect.height()));
        // Without tracking, a widget gets move events only while a mouse button is held, so plain
        // hovering over the icon would go unreported.
        image->setMouseTracking(true);
    }

    const QColor light(255, 255, 255);
    // These switches are 225 or 255 twips wide, 15 or 17 pixels at 96 dpi, which leaves room for
    // the mark but not the caption. The icon at the left stands in for it, and the accessible name
    // tells it to screen readers.
    const auto option = [&](const char* name, const char* caption, QRect r) {
        auto* button = named(new QRadioButton(QLatin1String(caption), this), name, r);
        button->setAccessibleName(QLatin1String(caption));
        setSwitchColors(button, light);
        return button;
    };
    const auto check = [&](const char* name, const char* caption, QRect r, bool checked) {
        auto* box = named(new QCheckBox(QLatin1String(caption), this), name, r);
        // Trimming matters for "Reset ", whose caption ends in a space.
        box->setAccessibleName(QString::fromLatin1(caption).trimmed());
        box->setChecked(checked);
        setSwitchColors(box, light);
        return box;
    };
    m_optLock = option("OptLock", "Lock", twipsRect(5970, 210, 225, 195));
    m_optUnlock = option("OptUnlock", "Unlock", twipsRect(6480, 210, 225, 195));
    m_check5 = check("Check5", "Test note", twipsRect(7020, 180, 225, 255), true);
    m_check7 = check("Check7", "Erase", twipsRect(7530, 180, 225, 255), false);
    m_check6 = check("Check6", "Reset ", twipsRect(8070, 180, 255, 225), false);
    m_capCheck = check("CapCheck", "Captions", twipsRect(8580, 210, 255, 225), true);
    m_scrollX = check("ScrollX", "Scroll", twipsRect(9120, 210, 255, 225), true);

    // The six options lying directly on the panel form one exclusive group. The handlers run
    // when an option becomes selected; deselection runs nothing.
    m_panelOptions = new QButtonGroup(this);
    m_panelOptions->setExclusive(true);
    // Since only one of the six can be on, choosing a source also clears Lock or Unlock. The beat
    // strips then stay as they were last set, because deselection runs nothing;
    // m_beatStripsEnabled holds that state, not the buttons.
    for (QRadioButton* button :
         {m_optLock, m_optUnlock, m_option1, m_optCD, m_option4, m_option3}) {
        m_panelOptions->addButton(button);
    }
    // Checked before the handlers are connected, so this starting choice emits no
    // beatStripsEnabledChanged.
    m_optUnlock->setChecked(true);

    connect(m_optLock, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            runLockHandler();
        }
    });
    connect(m_optUnlock, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            // The toggled signal comes after the state has changed, so isChecked() is already true
            // here and the strips are enabled.
            setBeatStripsEnabled(m_optUnlock->isChecked());
        }
    });
    connect(m_option1, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            showSource(m_text5, {m_combo2, m_combo1, m_combo3, m_text1});
        }
    });
    connect(m_option4, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            // This source needs two widgets, the number box and the list, while showSource() shows
            // just one. So the box is shown here and left out of the hidden ones.
            m_text1->show();
            showSource(m_combo2, {m_combo1, m_combo3, m_text5});
        }
    });
    connect(m_option3, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            showSource(m_combo1, {m_combo2, m_combo3, m_text1, m_text5});
        }
    });
}

// The entry fields overlap in one strip, so each source's handler must hide those of the others.
// Text5 is the one left visible at the start; the two lists and the number box are hidden as they
// are made.
void ControlPanel::buildSources() {
    const QColor light(255, 255, 255);
    const auto option = [&](const char* name, const char* caption, QRect r) {
        auto* button = named(new QRadioButton(QLatin1String(caption), this), name, r);
        button->setFont(layoutFont(QStringLiteral("MS Sans Serif"), 8));
        button->setStyleSheet(QStringLiteral("QRadioButton { spacing: 2px; }"));
        setSwitchColors(button, light);
        return button;
    };
    // "File" stands just left of the "File" button, which names it.
    m_option1 = option("Option1", "File", twipsRect(180, 460, 210, 240));
    m_optCD = option("OptCD", "CD Trk", twipsRect(960, 460, 780, 240));
    m_option4 = option("Option4", "Instr", twipsRect(2190, 460, 645, 240));
    m_option3 = option("Option3", "MIDI Drivers", twipsRect(2850, 460, 1230, 240));

    m_loadFile = named(new QPushButton(QStringLiteral("File"), this), "Loadfile",
                       twipsRect(390, 480, 435, 195));
    m_loadFile->setFont(layoutFont(QStringLiteral("MS Sans Serif"), 7.5, true));
    // The button can be reached with Tab, but a click does not take the focus from the field that
    // has it.
    m_loadFile->setFocusPolicy(Qt::TabFocus);
    m_loadFile->setStyleSheet(QStringLiteral(
        "QPushButton { color: #13263B; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #F4FAFE, stop:1 #9CC4DD); border: 1px solid #0A3A5C; border-radius: 3px;"
        " padding: 0px; }"
        "QPushButton:hover { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #FFFBEA, stop:1 #F2B63C); border-color: #7A4A00; }"
        "QPushButton:pressed { background: #8FB8D4; }"));
    connect(m_loadFile, &QPushButton::clicked, this, &ControlPanel::loadFileClicked);

    const QColor ink(0x13, 0x26, 0x3B);
    m_text5 = named(new QLineEdit(this), "Text5", twipsRect(390, 720, 3465, 285));
    setColors(m_text5, kBoxCream, ink);

    auto* deviceList = new DropDownList(this);
    // aboutToDrop belongs to DropDownList, so it is connected through the derived pointer; after
    // that the widget is handled as a plain QComboBox.
    connect(deviceList, &DropDownList::aboutToDrop, this, &ControlPanel::deviceListOpening);
    m_combo1 = named<QComboBox>(deviceList, "Combo1", twipsRect(510, 690, 3375, 315));
    setColors(m_combo1, kBoxCream, ink);
    m_combo1->hide();
    // activated is sent for the user's choices only, not for changes made in code. The row is not
    // the device id: with ids 3 and 7 in the list, row 1 sends 7. A row without an id is ignored.
    connect(m_combo1, &QComboBox::activated, this, [this](int row) {
        const QVariant id = m_combo1->itemData(row);
        if (id.isValid()) {
            emit deviceChosen(id.toInt());
        }
    });

    m_combo2 = named(new QComboBox(this), "Combo2", twipsRect(780, 690, 3075, 315));
    setColors(m_combo2, kBoxCream, ink);
    m_combo2->setMaxVisibleItems(16);
    // A plain drop-down list below the box (above it only where the screen has no room), not a
    // list laid over the window around the chosen name: only then does the row limit hold.
    m_combo2->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    m_combo2->hide();
    // The row number itself is the program number, so row 40 sends 40 and writes "40" in the box.
    // The signal goes out first: a slot called directly still finds the old number in Text1.
    connect(m_combo2, &QComboBox::activated, this, [this](int program) {
        emit instrumentChosen(program);
        m_text1->setText(QString::number(program));
    });

    m_text1 =
        named(new QLineEdit(QStringLiteral("0"), this), "Text1", twipsRect(360, 720, 405, 285));
    setColors(m_text1, kBoxCream, ink);
    m_text1->hide();
}

void ControlPanel::buildDisplays() {
    const auto display = [this](const char* name, QRect r, QColor text) {
        auto* label = named(new QLabel(this), name, r);
        // name() writes a colour as #rrggbb, which a style sheet accepts; Label8's red becomes
        // #ff0000.
        label->setStyleSheet(QStringLiteral("QLabel { border: 1px solid #0B2A44; background: %1;"
                                            " color: %2; }")
                                 .arg(bgrColor(kCounterGrey).name(), text.name()));
        label->setAlignment(Qt::AlignCenter);
        label->setFont(displayFont());
        return label;
    };
    m_label2 = display("Label2", twipsRect(4320, 810, 555, 270), QColor(0x13, 0x26, 0x3B));
    m_label2->setText(QStringLiteral("0"));
    m_label8 = display("Label8", twipsRect(4980, 810, 465, 270), QColor(255, 0, 0));
}

// Passes the standard display font, not the label's current one, so every text is fitted from the
// same starting point.
void ControlPanel::showNoteName(const QString& text) {
    SetFittedText(*m_label8, text, displayFont());
}

// Replaces the whole list and selects its first row, or none if it is empty. The blocker keeps
// currentIndexChanged from going out for the passing states while the list is cleared and
// refilled.
void ControlPanel::setDeviceEntries(const QList<DeviceEntry>& devices) {
    const QSignalBlocker blocker(m_combo1);
    m_combo1->clear();
    for (const DeviceEntry& device : devices) {
        m_combo1->addItem(device.name, device.deviceId);
    }
    m_combo1->setCurrentIndex(devices.isEmpty() ? -1 : 0);
}

// Refills the list but keeps the shown device, matched by its name. If "B" was shown and the new
// list is C, A, B, the refill selects row 0 and the search then moves to row 2. If the name is
// gone, the first row stays selected; deviceChosen is not emitted in either case.
void ControlPanel::updateDeviceEntries(const QList<DeviceEntry>& devices) {
    const QString shown = m_combo1->currentText();
    setDeviceEntries(devices);
    const int row = m_combo1->findText(shown);
    if (row >= 0) {
        // The blocker inside setDeviceEntries() ended when that call returned, so this change
        // needs its own.
        const QSignalBlocker blocker(m_combo1);
        m_combo1->setCurrentIndex(row);
    }
}

// The names must come in program order from 0, because the chosen row is sent as the program
// number.
void ControlPanel::setInstrumentNames(const QStringList& names) {
    const QSignalBlocker blocker(m_combo2);
    m_combo2->clear();
    m_combo2->addItems(names);
    m_combo2->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

// Goes by Lock's present state: a call while any other option is selected, a source included,
// enables the strips.
void ControlPanel::runLockHandler() {
    setBeatStripsEnabled(!m_optLock->isChecked());
}

// Also deselects whichever other option of the group was on. If Lock is already selected nothing
// toggles, so the handler does not run again.
void ControlPanel::selectLock() {
    m_optLock->setChecked(true);
}

// Stores the state before emitting, so a slot that asks the panel gets the new value. The signal
// goes out on every call, even when the value is the same.
void ControlPanel::setBeatStripsEnabled(bool enabled) {
    m_beatStripsEnabled = enabled;
    emit beatStripsEnabledChanged(enabled);
}

// Hides first and shows last, so a widget named in both places ends up shown.
void ControlPanel::showSource(QWidget* shown, const QList<QWidget*>& hidden) {
    for (QWidget* widget : hidden) {
        widget->hide();
    }
    shown->show();
}

void ControlPanel::ToggleEditingModule() {
    // isHidden() tells whether the module itself was hidden. isVisible() would also be false while
    // the panel's window is not on screen, and the toggle would then go the wrong way.
    m_editingModule->setVisible(m_editingModule->isHidden());
}

void ControlPanel::onToolbar(int index) {
    // The numbers are the indexes of the table in buildToolbar(); the two must change together.
    switch (index) {
    case 1:
        emit openFileRequested();
        break;
    case 2:
        emit playRequested();
        break;
    case 3:
        emit stopRequested();
        break;
    case 4:
        emit saveRequested();
        break;
    case 5:
        emit clearRequested();
        break;
    case 6:
        emit recordRequested();
        break;
    case 7:
        emit exitRequested();
        break;
    default:
        break;
    }
}

void ControlPanel::onRoundButton(int index) {
    // Numbered as in buildRoundButtons(). Button 5 is handled within the panel; the others are
    // passed on to the owner. Button 4 can be clicked only while button 5's module is showing.
    switch (index) {
    case 1:
        emit scrollHomeRequested();
        break;
    case 2:
        emit scrollLeftRequested();
        break;
    case 3:
        emit scrollRightRequested();
        break;
    case 4:
        emit addColumnsRequested();
        break;
    case 5:
        ToggleEditingModule();
        break;
    default:
        break;
    }
}

} // namespace orvante

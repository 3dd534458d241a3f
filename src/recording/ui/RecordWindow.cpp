/*
 * Shows a RecordingStudio as a frameless, shaped tool window and passes the user's actions on to
 * it. Button signals, the mouse events caught by eventFilter() and two timers call the studio; its
 * changed handler then runs sync(), which copies the studio's state into the widgets and starts or
 * stops the timers. The handler is set only once the controls exist, since sync() uses them all.
 * load() fills and shows the window, and closeEvent() unloads the studio once.
 */
#include "recording/ui/RecordWindow.h"

#include "files/ui/MessageBoxPrompt.h"
#include "guidance/RecordingHelpText.h"
#include "guidance/ui/WindowDragger.h"
#include "guidance/ui/WindowShape.h"
#include "look/Artwork.h"
#include "look/BgrColor.h"
#include "look/Fonts.h"
#include "look/PictureImage.h"
#include "look/Twips.h"
#include "recording/RecordingFormat.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace orvante {

namespace {

// Layout of the window, in twips.
const QRect kRec(780, 300, 1785, 285);
// Label1 lies 30 twips right of and below kRec, so a thin edge of the face stays uncovered at the
// left and top and gets its own mouse events. That is why eventFilter() treats the two as one
// button, as it does kLabel2 with kBtClose.
const QRect kLabel1(810, 330, 1785, 285);
const QRect kBtClose(2700, 270, 315, 300);
const QRect kLabel2(2760, 270, 225, 255);
const QRect kBtnInfo(330, 270, 315, 300);
const QRect kImage2(390, 320, 200, 225);
const QRect kTxtFile(360, 810, 2625, 240);
const QRect kCbxFormat(360, 1080, 2655, 285);
const QRect kLabel3(480, 1080, 2535, 405);
const QRect kText1(180, 690, 3015, 1095);
const QRect kPicture1(330, 1410, 2745, 285);
// This rectangle and kLblStatus count from the corner of Picture1, their parent strip, not from
// the window's. They overlap: the status spans 690 to 1995 across, the tip 30 to 2715.
const QRect kLBack(30, 60, 2685, 225);
const QRect kLblStatus(690, 30, 1305, 255);

constexpr quint32 kBoxText = 0x00C00000;
constexpr quint32 kStatusBack = 0x00FFFF00;
constexpr quint32 kStatusText = 0x000000FF;

QRect pixels(const QRect& t) {
    return twipsRect(t.left(), t.top(), t.width(), t.height());
}

QString colorName(quint32 bgr) {
    return bgrColor(bgr).name();
}

QLabel* transparentLabel(QWidget* parent, const char* name, const QRect& rect) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setGeometry(pixels(rect));
    label->setAttribute(Qt::WA_TranslucentBackground);
    label->setAlignment(Qt::AlignCenter);
    // Without tracking, Qt sends moves only while a button is held, and the tips depend on moves
    // with none held.
    label->setMouseTracking(true);
    return label;
}

PictureImage* picture(QWidget* parent, const char* name, const QRect& rect, ArtPicture art) {
    auto* image = new PictureImage(parent, std::move(art));
    image->setObjectName(QLatin1String(name));
    image->setGeometry(pixels(rect));
    image->setMouseTracking(true);
    return image;
}

// The numbers must match the order in which the constructor fills m_recFaces and m_buttonFaces:
// raised, hover, pressed. A look not handled by the switch shows as raised.
int faceIndex(FaceLook look) {
    switch (look) {
    case FaceLook::Raised:
        return 0;
    case FaceLook::Hover:
        return 1;
    case FaceLook::Pressed:
        return 2;
    }
    return 0;
}

} // namespace

// A null prompt makes the window create its own message box prompt; one passed in stays the
// caller's and must outlive the window. The studio keeps a reference to whichever is used, so
// m_ownPrompt has to be declared before m_studio in the class.
RecordWindow::RecordWindow(MediaControl& media, RecordingHost& host, Artwork& art,
                           UserPrompt* prompt, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_ownPrompt(prompt ? nullptr : std::make_unique<MessageBoxPrompt>(this)),
      m_studio(media, host, prompt ? *prompt : *m_ownPrompt),
      m_background(art.picture(QStringLiteral("record-window"))),
      m_recFaces{art.picture(QStringLiteral("record-face-raised")),
                 art.picture(QStringLiteral("record-face-hover")),
                 art.picture(QStringLiteral("record-face-pressed"))},
      m_buttonFaces{art.picture(QStringLiteral("record-button-raised")),
                    art.picture(QStringLiteral("record-button-hover")),
                    art.picture(QStringLiteral("record-button-pressed"))},
      m_infoIcon(art.picture(QStringLiteral("record-info"))) {
    setObjectName(QStringLiteral("Record"));
    setWindowTitle(QStringLiteral("Recording Studio"));
    // Closing also deletes the window, so a pointer kept elsewhere must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(false);
    setMouseTracking(true);
    setGeometry(QRect(twipsPoint(kLeftTwips, kTopTwips), twipsSize(kWidthTwips, kHeightTwips)));
    setFixedSize(twipsSize(kWidthTwips, kHeightTwips));
    // Scaled to the size fixed just above; load() later cuts the window's outline from this image.
    m_shapePicture = m_background.toImage(size());

    buildControls();
    buildStatusStrip();
    buildHiddenButtons();
    m_dragger = new WindowDragger(*this);

    m_tmrRecord = new QTimer(this);
    m_tmrRecord->setObjectName(QStringLiteral("tmrRecord"));
    m_tmrRecord->setInterval(RecordingStudio::kWatchIntervalMs);
    // The capture runs on until a tick saves it, so a late tick lengthens the end of a recording.
    m_tmrRecord->setTimerType(Qt::PreciseTimer);
    connect(m_tmrRecord, &QTimer::timeout, this, [this] { m_studio.watchTick(); });
    m_timer2 = new QTimer(this);
    m_timer2->setObjectName(QStringLiteral("Timer2"));
    m_timer2->setInterval(RecordWindowLooks::kTipHideMs);
    connect(m_timer2, &QTimer::timeout, this, [this] { m_studio.tipTimerTick(); });

    // From here on every studio change repaints the controls. The sync() below shows the starting
    // state, in which the format list is still empty because the index is -1.
    m_studio.setChangedHandler([this] {
        sync();
        emit studioChanged();
    });
    m_studio.setFocusFileBoxHandler([this] { m_txtFile->setFocus(Qt::OtherFocusReason); });
    sync();
}

RecordWindow::~RecordWindow() {
    // Both handlers use this window's widgets, so they are taken away before anything is torn
    // down.
    m_studio.setChangedHandler({});
    m_studio.setFocusFileBoxHandler({});
}

void RecordWindow::buildControls() {
    const QFont small = layoutFont(QStringLiteral("Small Fonts"), 6.75);
    const QString boxStyle = QStringLiteral("background-color: %1; color: %2;")
                                 .arg(colorName(kBoxCream), colorName(kBoxText));

    // The label under the format list: the pointer over it, or over the list above it, shows the
    // list's tip.
    m_label3 = transparentLabel(this, "Label3", kLabel3);

    // Sibling widgets created later lie on top, so the order of creation is the stacking order:
    // each face comes first, then the label or icon over it.
    m_rec = picture(this, "rec", kRec, m_recFaces[0]);
    m_label1 = transparentLabel(this, "Label1", kLabel1);
    m_label1->setFont(layoutFont(QStringLiteral("MS Sans Serif"), 8.25));

    m_btClose = picture(this, "BtClose", kBtClose, m_buttonFaces[0]);
    m_label2 = transparentLabel(this, "Label2", kLabel2);
    m_label2->setText(QStringLiteral("X"));
    m_label2->setFont(layoutFont(QStringLiteral("Arial Black"), 9.75));

    m_btnInfo = picture(this, "BtnInfo", kBtnInfo, m_buttonFaces[0]);
    m_image2 = picture(this, "Image2", kImage2, m_infoIcon);

    m_txtFile = new QLineEdit(this);
    m_txtFile->setObjectName(QStringLiteral("txtFile"));
    m_txtFile->setGeometry(pixels(kTxtFile));
    m_txtFile->setFont(small);
    m_txtFile->setStyleSheet(
        QStringLiteral("QLineEdit { %1 border: 1px solid #0A3A5C; }").arg(boxStyle));
    m_txtFile->setMouseTracking(true);
    // textEdited fires for the user's typing but not for setText(), so the text sync() writes does
    // not come back as an edit.
    connect(m_txtFile, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_studio.setFileText(text); });

    m_cbxFormat = new QComboBox(this);
    m_cbxFormat->setObjectName(QStringLiteral("cbxFormat"));
    m_cbxFormat->setGeometry(pixels(kCbxFormat));
    m_cbxFormat->setFont(small);
    m_cbxFormat->setStyleSheet(QStringLiteral("QComboBox { %1 }").arg(boxStyle));
    // activated likewise comes from the user's choice only, not from setCurrentIndex().
    connect(m_cbxFormat, &QComboBox::activated, this,
            [this](int index) { m_studio.setFormatIndex(index); });
    // Label3 lies over the list but leaves its clicks to it: the list passes on the pointer's
    // moves over Label3's part of it.
    m_cbxFormat->setMouseTracking(true);
    m_cbxFormat->installEventFilter(this);

    m_text1 = new QPlainTextEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setGeometry(pixels(kText1));
    m_text1->setReadOnly(true);
    m_text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_text1->setFont(small);
    // A text edit receives its mouse events on its viewport, so the filter has to sit there to see
    // the double click.
    m_text1->viewport()->installEventFilter(this);
    m_text1->hide();

    // BtnInfo is not among them: the click for the help comes from Image2, which lies on top of
    // it.
    for (QWidget* w : {static_cast<QWidget*>(m_rec), static_cast<QWidget*>(m_label1),
                       static_cast<QWidget*>(m_btClose), static_cast<QWidget*>(m_label2),
                       static_cast<QWidget*>(m_image2), static_cast<QWidget*>(m_txtFile),
                       static_cast<QWidget*>(m_label3)}) {
        w->installEventFilter(this);
    }
}

void RecordWindow::buildStatusStrip() {
    m_picture1 = new QWidget(this);
    m_picture1->setObjectName(QStringLiteral("Picture1"));
    m_picture1->setGeometry(pixels(kPicture1));
    m_picture1->setAutoFillBackground(true);
    QPalette strip = m_picture1->palette();
    strip.setColor(QPalette::Window, bgrColor(kPanelBlue));
    m_picture1->setPalette(strip);

    m_lBack = new QWidget(m_picture1);
    m_lBack->setObjectName(QStringLiteral("LBack"));
    m_lBack->setGeometry(pixels(kLBack));
    m_lBack->setAutoFillBackground(true);
    QPalette tip = m_lBack->palette();
    tip.setColor(QPalette::Window, bgrColor(kLightYellow));
    m_lBack->setPalette(tip);
    m_lBack->hide();

    m_lInfo = new QLabel(m_lBack);
    m_lInfo->setObjectName(QStringLiteral("LInfo"));
    m_lInfo->move(0, 0);
    m_lInfo->setFont(layoutFont(QStringLiteral("MS Sans Serif"), 8.25));
    m_lInfo->setMouseTracking(true);
    m_lInfo->installEventFilter(this);

    // Created after LBack and so drawn over it: a tip shown together with the status would be
    // partly covered.
    m_lblStatus = new QLabel(m_picture1);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_lblStatus->setGeometry(pixels(kLblStatus));
    m_lblStatus->setAlignment(Qt::AlignCenter);
    m_lblStatus->setFont(layoutFont(QStringLiteral("MS Sans Serif"), 8.25, true));
    m_lblStatus->setStyleSheet(QStringLiteral("QLabel { background-color: %1; color: %2; border: "
                                              "1px solid black; }")
                                   .arg(colorName(kStatusBack), colorName(kStatusText)));
    m_lblStatus->hide();
    // The help text was created before the strip and would lie under it, since its area (690 to
    // 1785 down) takes in the strip's (1410 to 1695).
    m_text1->raise();
}

void RecordWindow::buildHiddenButtons() {
    // Beyond the window's visible area, as in the layout: they hold the toggle and the stop
    // request, and the keyboard can reach them.
    const int beyond = width() + 20;
    m_cmdStart = new QPushButton(RecordingText::startCaption(), this);
    m_cmdStart->setObjectName(QStringLiteral("cmdStart"));
    m_cmdStart->setGeometry(beyond, 0, 100, 24);
    connect(m_cmdStart, &QPushButton::clicked, this, [this] { m_studio.toggle(); });
    m_command1 = new QPushButton(RecordingText::go(), this);
    m_command1->setObjectName(QStringLiteral("Command1"));
    m_command1->setGeometry(beyond, 30, 100, 24);
    connect(m_command1, &QPushButton::clicked, this, [this] { m_studio.command1Click(); });

    // Tools the keyboard reaches by moving the focus past the visible controls.
    const struct {
        const char* name;
        const char* caption;
        void (RecordingStudio::*click)();
    } tools[] = {
        {"Command3", "Play MIDI", &RecordingStudio::command3Click},
        {"Command5", "Stop MIDI", &RecordingStudio::command5Click},
        {"Command6", "Play Sound", &RecordingStudio::command6Click},
        {"Command2", "File", &RecordingStudio::command2Click},
    };
    int top = 60;
    for (const auto& tool : tools) {
        auto* button = new QPushButton(QString::fromLatin1(tool.caption), this);
        button->setObjectName(QLatin1String(tool.name));
        button->setGeometry(beyond, top, 100, 24);
        // Tab alone gives these buttons the focus, as no pointer can reach them out here.
        button->setFocusPolicy(Qt::TabFocus);
        // The member pointer is copied into the lambda because the tools array is gone once this
        // method returns.
        connect(button, &QPushButton::clicked, this,
                [this, click = tool.click] { (m_studio.*click)(); });
        top += 30;
    }
}

// The order matters: loadControls() sets the format index, on which sync() fills the list, and the
// window is shaped before it is shown. The default name comes last because it may raise a warning,
// which then appears over a visible window.
void RecordWindow::load(const QString& currentDir) {
    m_studio.loadControls();
    ShapeWindow(*this, m_shapePicture);
    show();
    raise();
    m_studio.applyDefaultFileName(currentDir);
}

ArtPicture RecordWindow::facePicture(FaceLook look, bool startStop) const {
    const int i = faceIndex(look);
    return startStop ? m_recFaces[i] : m_buttonFaces[i];
}

// Works from the layout rectangle each time rather than from the current position, so repeated
// calls with pressed set do not push the control further.
void RecordWindow::placePressed(QWidget* widget, const QRect& twipsRect, bool pressed) {
    const int offset = pressed ? RecordWindowLooks::kPressOffsetTwips : 0;
    widget->setGeometry(pixels(twipsRect.translated(offset, offset)));
}

// Runs after every studio change, pointer moves included, so text, list, faces and timers are
// touched only where they differ from what is shown.
void RecordWindow::sync() {
    const RecordingStudio& s = m_studio;
    const RecordWindowLooks& looks = s.looks();

    m_label1->setText(s.label1Text());
    m_cmdStart->setText(s.cmdStartCaption());
    m_command1->setText(s.command1Caption());

    // Filled once, when loadControls() has moved the index from -1 to a real format.
    if (m_cbxFormat->count() == 0 && s.formatIndex() >= 0) {
        // Adding the first items makes the list pick an entry by itself; the blocker keeps that
        // from being signalled.
        const QSignalBlocker block(m_cbxFormat);
        m_cbxFormat->addItems(RecordingFormatCaptions());
    }
    if (s.formatIndex() != m_cbxFormat->currentIndex()) {
        const QSignalBlocker block(m_cbxFormat);
        m_cbxFormat->setCurrentIndex(s.formatIndex());
    }
    // setText() moves the cursor to the end, so writing an equal text back would disturb someone
    // typing in the middle of the name.
    if (m_txtFile->text() != s.fileText()) {
        m_txtFile->setText(s.fileText());
    }
    m_txtFile->setEnabled(s.fileBoxEnabled());
    m_cbxFormat->setEnabled(s.formatListEnabled());

    m_lblStatus->setText(s.statusText());
    m_lblStatus->setVisible(s.statusVisible());

    const FaceLook faces[3] = {looks.recFace(), looks.closeFace(), looks.infoFace()};
    PictureImage* const images[3] = {m_rec, m_btClose, m_btnInfo};
    for (int i = 0; i < 3; ++i) {
        // m_facesShown remembers what each image displays, so a picture is set only when its look
        // changes. Index 0 is the Start/Stop face, which has its own set of pictures.
        if (m_facesShown[i] != faces[i]) {
            m_facesShown[i] = faces[i];
            images[i]->setPicture(facePicture(faces[i], i == 0));
        }
    }
    placePressed(m_label1, kLabel1, looks.label1Pressed());
    placePressed(m_label2, kLabel2, looks.label2Pressed());
    placePressed(m_image2, kImage2, looks.image2Pressed());

    if (m_lInfo->text() != looks.tipText()) {
        m_lInfo->setText(looks.tipText());
        m_lInfo->adjustSize();
    }
    m_lBack->setVisible(looks.tipVisible());
    // A timer already running is left alone: starting it again would begin its wait anew with each
    // change, and steady pointer moves could keep the tip from ever timing out.
    if (!looks.tipTimerEnabled()) {
        m_timer2->stop();
    } else if (!m_timer2->isActive()) {
        m_timer2->start();
    }

    // Follows m_watch, so the studio's own state decides when the watch runs. Restarting an active
    // timer here would put off the tick that saves.
    if (!s.watchEnabled()) {
        m_tmrRecord->stop();
    } else if (!m_tmrRecord->isActive()) {
        m_tmrRecord->start();
    }

    // The help is built each time it opens, not when the window is made.
    if (s.helpVisible() && !m_text1->isVisible()) {
        m_text1->setPlainText(BuildRecordingHelp(RecordingFormatCaptions()));
        m_text1->show();
    } else if (!s.helpVisible()) {
        m_text1->hide();
    }
}

// Returning true keeps the event from the watched widget, returning false lets it through. Events
// other than mouse presses, releases and moves go straight to the base class.
bool RecordWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick &&
        type != QEvent::MouseButtonRelease && type != QEvent::MouseMove) {
        return QWidget::eventFilter(watched, event);
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    auto* widget = qobject_cast<QWidget*>(watched);
    const bool down = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick;
    const bool up = type == QEvent::MouseButtonRelease;
    const bool move = type == QEvent::MouseMove;
    // A click: the left button released over the control it went down on. The second press of
    // a double click makes no click of its own.
    const bool click = up && mouse->button() == Qt::LeftButton && widget &&
                       widget->rect().contains(mouse->position().toPoint()) &&
                       !widget->property("orvanteDoubleClick").toBool();
    // The mark stays on the widget until its next press. Press, release, double-click press,
    // release therefore makes one click, at the first release, and the toggle is not turned twice.
    if (widget && down) {
        widget->setProperty("orvanteDoubleClick", type == QEvent::MouseButtonDblClick);
    }

    if (watched == m_text1->viewport()) {
        // Taken here so the text does not also select the word under the pointer.
        if (type == QEvent::MouseButtonDblClick) {
            m_studio.helpDoubleClick();
            return true;
        }
        return false;
    }
    if (watched == m_rec || watched == m_label1) {
        const bool isLabel = watched == m_label1;
        if (down) {
            isLabel ? m_studio.label1Down() : m_studio.recDown();
        } else if (up) {
            // The release is passed on before the toggle, so the face is restored first and the
            // start or stop then sets its own look over it.
            isLabel ? m_studio.label1Up() : m_studio.recUp();
            if (click) {
                m_studio.toggle();
            }
        } else if (move && !mouse->buttons()) {
            isLabel ? m_studio.label1Move() : m_studio.recMove();
        }
        return true;
    }
    if (watched == m_btClose || watched == m_label2) {
        const bool isLabel = watched == m_label2;
        if (down) {
            isLabel ? m_studio.label2Down() : m_studio.closeDown();
        } else if (up) {
            isLabel ? m_studio.label2Up() : m_studio.closeUp();
            if (click) {
                // Qt puts off the deletion of a closed window until control is back in the event
                // loop, so this filter can still finish normally.
                closeClicked();
            }
        } else if (move && isLabel && !mouse->buttons()) {
            m_studio.label2Move();
        }
        return true;
    }
    if (watched == m_image2) {
        if (down) {
            m_studio.image2Down();
        } else if (up) {
            m_studio.image2Up();
            if (click) {
                m_studio.infoClick();
            }
        } else if (move && !mouse->buttons()) {
            m_studio.image2Move();
        }
        return true;
    }
    if (watched == m_txtFile) {
        if (move && !mouse->buttons()) {
            m_studio.fileBoxMove();
        }
        return false; // the box handles its own mouse
    }
    if (watched == m_cbxFormat) {
        // Label3's rectangle is in window coordinates, so the pointer is converted first. The list
        // begins at 360 twips and Label3 at 480, so its leftmost 120 twips show no tip.
        const QPoint at = m_cbxFormat->mapTo(this, mouse->position().toPoint());
        if (move && !mouse->buttons()) {
            if (m_label3->geometry().contains(at)) {
                m_studio.formatListMove();
            }
            return true; // a move over the list is not one over the window's background
        }
        return false; // the list handles its own clicks
    }
    // The transparent labels keep their mouse to themselves: nothing reaches the background.
    if (watched == m_label3 || watched == m_lInfo) {
        if (move && !mouse->buttons()) {
            watched == m_label3 ? m_studio.formatListMove() : m_studio.tipTextMove();
        }
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Gets the moves that no control has kept for itself, which is how the looks learn that the
// pointer has left a control.
void RecordWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!event->buttons()) {
        m_studio.backgroundMove();
    }
    QWidget::mouseMoveEvent(event);
}

void RecordWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintShapedBackground(painter, *this, m_background);
}

void RecordWindow::closeClicked() {
    close();
}

// The timers stop first so that no tick meets a capture being closed, and m_unloaded keeps a
// second close event from unloading again. A take still running is discarded, not saved.
void RecordWindow::closeEvent(QCloseEvent* event) {
    if (!m_unloaded) {
        m_unloaded = true;
        m_tmrRecord->stop();
        m_timer2->stop();
        m_studio.unload();
    }
    event->accept();
}

} // namespace orvante

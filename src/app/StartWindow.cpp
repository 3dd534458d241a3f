/*
 * Builds and shows the shaped start window, plays its sound and keeps it up for a given time.
 * present() does this in order and returns when the time is over, with events handled throughout;
 * unload() then silences the sound and closes the window. Sound and homepage go through callbacks
 * given to the constructor, and an empty one turns that feature off. Three child widgets send
 * their mouse events to eventFilter, which shows the hint and opens the homepage.
 */
#include "app/StartWindow.h"

#include "app/AppInfo.h"
#include "guidance/ui/WindowShape.h"
#include "look/Artwork.h"
#include "look/Fonts.h"
#include "look/PictureButton.h"
#include "look/PictureImage.h"
#include "look/Twips.h"
#include "media/MediaPlayer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace orvante {

namespace {

// Position is in twips. The size is fitted after the font is set, because the text's extent
// depends on it. A null name leaves the object unnamed.
QLabel* label(QWidget* parent, const char* name, const QString& text, const QFont& font,
              QColor colour, QPoint twipsTopLeft) {
    auto* l = new QLabel(text, parent);
    if (name) {
        l->setObjectName(QLatin1String(name));
    }
    l->setFont(font);
    QPalette palette = l->palette();
    palette.setColor(QPalette::WindowText, colour);
    l->setPalette(palette);
    l->move(twipsPoint(twipsTopLeft.x(), twipsTopLeft.y()));
    l->adjustSize();
    return l;
}

} // namespace

// Returns after the given time, at once for 0 or less. Handlers run inside this call, so anything
// they touch can change before it returns; closing the window does not shorten the wait.
void WaitDispatchingEvents(int milliseconds) {
    QElapsedTimer clock; // monotonic
    clock.start();
    QTimer wake; // only wakes the wait when no other event comes
    wake.setSingleShot(true);
    wake.setTimerType(Qt::PreciseTimer);
    while (clock.elapsed() < milliseconds) {
        // Each pass sets the timer to the time left: with 5000 asked and an event after 1200, it
        // is restarted with 3800. Without it, processEvents could block past the end when nothing
        // else happens.
        wake.start(static_cast<int>(milliseconds - clock.elapsed()));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

StartWindow::StartWindow(Artwork& art, MediaCommand media, UrlOpener openUrl, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), m_art(art),
      m_media(std::move(media)), m_openUrl(std::move(openUrl)),
      m_background(art.picture(QStringLiteral("opener"))) {
    setObjectName(QStringLiteral("openerF"));
    setWindowTitle(AppInfo::startCaption());
    setWindowIcon(QIcon(art.folder() + QStringLiteral("/window-icon.svg")));
    setFixedSize(twipsSize(kWidthTwips, kHeightTwips));

    const QColor white255(255, 255, 255);
    label(this, nullptr, QStringLiteral("ORVANTE"),
          layoutFont(QStringLiteral("Arrus BT"), 27.75, true), white255, {1200, 390});
    label(this, nullptr, QStringLiteral("Digital Recording Studio"),
          layoutFont(QStringLiteral("Times New Roman"), 9.75, true), white255, {1800, 1110});
    label(this, nullptr, QStringLiteral("V.  1.1"),
          layoutFont(QStringLiteral("MS Sans Serif"), 8.25, true), QColor(0xF6, 0xDE, 0x8D),
          {4200, 780});

    m_smallPicture = new PictureImage(this, art.picture(QStringLiteral("opener-meter")));
    m_smallPicture->setObjectName(PictureButtonFamily::indexedName(QStringLiteral("Image2"), 1));
    m_smallPicture->setGeometry(twipsRect(1110, 1110, 585, 225));

    m_logo = new PictureImage(this, art.picture(QStringLiteral("opener-logo")));
    m_logo->setObjectName(PictureButtonFamily::indexedName(QStringLiteral("Image2"), 0));
    m_logo->setGeometry(twipsRect(1800, 1470, 1755, 615));

    m_label20 = label(this, "Label20", QStringLiteral("brisal"),
                      layoutFont(QStringLiteral("Times New Roman"), 12, true),
                      QColor(0x80, 0x80, 0x80), {2370, 1770});

    m_label4 =
        label(this, "Label4", QStringLiteral("brisal homepage"),
              layoutFont(QStringLiteral("MS Sans Serif"), 8.25), QColor(0, 0, 0), {3330, 1470});
    m_label4->setFrameShape(QFrame::Box);
    m_label4->setMargin(1);
    // A label is normally transparent; this makes it fill itself with the Window colour set below.
    m_label4->setAutoFillBackground(true);
    QPalette hint = m_label4->palette();
    hint.setColor(QPalette::Window, QColor(255, 255, 192));
    m_label4->setPalette(hint);
    // The helper fitted the label before it had a frame and margin, so it is fitted again to make
    // room for them.
    m_label4->adjustSize();
    m_label4->hide();

    for (QWidget* w : {static_cast<QWidget*>(m_label20), static_cast<QWidget*>(m_logo),
                       static_cast<QWidget*>(m_smallPicture)}) {
        // Without tracking, Qt sends mouse moves only while a button is held, and the hint would
        // not appear on hovering.
        w->setMouseTracking(true);
        w->setCursor(Qt::PointingHandCursor);
        w->installEventFilter(this);
    }
    // The label's corner at 2370, 1770 lies within the logo's area, 1800 to 3555 by 1470 to 2085,
    // so it must be on top to be seen and to receive the mouse.
    m_label20->raise();
}

StartWindow::~StartWindow() = default;

QImage StartWindow::shapePicture() const {
    // Taken from the same picture and size that the window paints, so that outline and background
    // match.
    return m_background.toImage(size());
}

void StartWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    PaintShapedBackground(painter, *this, m_background);
}

void StartWindow::present(const QString& folder, int waitMs) {
    // The shape is set before show(), so the window does not first appear as a plain rectangle.
    ShapeWindow(*this, shapePicture());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->geometry();
        // Centres on the primary screen, whose origin need not be 0. On a screen 1920 wide
        // starting at 0, a window 400 wide goes to 960 - 200 = 760.
        move(area.x() + area.width() / 2 - width() / 2,
             area.y() + area.height() / 2 - height() / 2);
    }
    show();
    raise();
    PlayIntroSound(folder);
    if (waitMs > 0) {
        WaitDispatchingEvents(waitMs);
    } else {
        // Even without a wait, one round of pending events lets the window that was just shown be
        // handled.
        QCoreApplication::processEvents();
    }
}

void StartWindow::PlayIntroSound(const QString& folder) {
    if (!m_media) {
        return;
    }
    const QString path = QDir(folder).filePath(AppInfo::introSoundFile());
    // Frees the alias "sound" first, because it may still be open from an earlier start and open
    // needs it unused.
    m_media(QStringLiteral("stop sound"));
    m_media(QStringLiteral("close sound"));
    m_media(QStringLiteral("open waveaudio!%1 alias sound").arg(QuoteMediaName(path)));
    m_media(QStringLiteral("play sound"));
}

void StartWindow::StopIntroSound() {
    if (!m_media) {
        return;
    }
    m_media(QStringLiteral("stop sound"));
    m_media(QStringLiteral("close sound"));
}

void StartWindow::unload() {
    if (m_unloaded) {
        return;
    }
    // Set before the work, so a repeated call, or one made while closing, does nothing.
    m_unloaded = true;
    StopIntroSound();
    close();
}

void StartWindow::openHomepage() {
    if (m_openUrl) {
        m_openUrl(AppInfo::homepage());
    }
}

bool StartWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        // Over Label20 the hint shows; a move over the logo or the small picture hides it again.
        m_label4->setVisible(watched == m_label20);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        auto* widget = qobject_cast<QWidget*>(watched);
        // Qt sends the release to the widget that was pressed even if the pointer has left it. The
        // area check lets the user drag off to cancel.
        if (mouse->button() == Qt::LeftButton && widget &&
            widget->rect().contains(mouse->position().toPoint())) {
            openHomepage();
            return true;
        }
    }
    // Everything else passes on to the widget itself, including the moves handled above.
    return false;
}

} // namespace orvante

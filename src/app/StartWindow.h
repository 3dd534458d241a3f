#pragma once

#include "look/ArtPicture.h"

#include <QImage>
#include <QWidget>
#include <functional>

class QLabel;

namespace orvante {

class Artwork;
class PictureImage;

// The start window "openerF": frameless, cut to the shape of its picture, centred, playing
// the intro sound while it waits five seconds; the maker label and logo answer the pointer
// and open the homepage.
class StartWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidthTwips = 5265;
    static constexpr int kHeightTwips = 4365;
    static constexpr int kWaitMilliseconds = 5000;

    // Sends one media-control command; replies and results are not used here.
    using MediaCommand = std::function<void(const QString& command)>;
    // Opens an address in the desktop's browser.
    using UrlOpener = std::function<void(const QString& address)>;

    StartWindow(Artwork& art, MediaCommand media, UrlOpener openUrl, QWidget* parent = nullptr);
    ~StartWindow() override;

    // Start-up steps from shaping to the end of the wait: shapes and centres the window,
    // shows it, plays the intro sound from `folder`, then waits `waitMs` milliseconds of
    // monotonic time while window events are dispatched.
    void present(const QString& folder, int waitMs = kWaitMilliseconds);

    // Unloads the window: stops the intro sound and closes the window.
    void unload();

    void PlayIntroSound(const QString& folder);
    void StopIntroSound();

    // The background picture at its logical size, as the window's shape is cut from it.
    QImage shapePicture() const;

    QLabel* hintLabel() const { return m_label4; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void openHomepage();

    Artwork& m_art;
    MediaCommand m_media;
    UrlOpener m_openUrl;
    ArtPicture m_background;
    PictureImage* m_logo = nullptr;
    PictureImage* m_smallPicture = nullptr;
    QLabel* m_label20 = nullptr;
    QLabel* m_label4 = nullptr;
    bool m_unloaded = false;
};

// Waits `milliseconds` of monotonic time while dispatching window events (no busy loop).
void WaitDispatchingEvents(int milliseconds);

} // namespace orvante

#pragma once

#include "look/ArtPicture.h"
#include "recording/RecordingStudio.h"

#include <QDir>
#include <QWidget>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace orvante {

class Artwork;
class MediaControl;
class PictureImage;
class RecordingHost;
class UserPrompt;
class WindowDragger;

// The recording window "Record" ("Recording Studio"): frameless, shaped by its picture, kept
// above the other windows and movable by its background. It mirrors a RecordingStudio and turns
// the pointer events of its controls into the studio's events. Closing it unloads it: the
// capture is discarded and WAV, MIDI and CD playback stop.
class RecordWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLeftTwips = 5145;
    static constexpr int kTopTwips = 255;
    static constexpr int kWidthTwips = 3390;
    static constexpr int kHeightTwips = 2055;

    // Message boxes go through `prompt`, or standard boxes over this window when it is null.
    RecordWindow(MediaControl& media, RecordingHost& host, Artwork& art,
                 UserPrompt* prompt = nullptr, QWidget* parent = nullptr);
    ~RecordWindow() override;

    // The load: label and format list, shape, on top, shown, then the default file name.
    void load(const QString& currentDir = QDir::currentPath());

    RecordingStudio& studio() { return m_studio; }
    // The window picture the shape was cut from, at logical size.
    const QImage& shapePicture() const { return m_shapePicture; }
    WindowDragger& dragger() const { return *m_dragger; }

signals:
    // The studio's state changed (after the window shows it).
    void studioChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControls();
    void buildStatusStrip();
    void buildHiddenButtons();
    void sync();
    void placePressed(QWidget* widget, const QRect& twipsRect, bool pressed);
    ArtPicture facePicture(FaceLook look, bool startStop) const;
    void closeClicked();

    std::unique_ptr<UserPrompt> m_ownPrompt;
    RecordingStudio m_studio;
    ArtPicture m_background;
    ArtPicture m_recFaces[3];
    ArtPicture m_buttonFaces[3];
    ArtPicture m_infoIcon;
    // The faces rec, BtClose and BtnInfo show now.
    FaceLook m_facesShown[3] = {FaceLook::Raised, FaceLook::Raised, FaceLook::Raised};
    QImage m_shapePicture;
    WindowDragger* m_dragger = nullptr;
    bool m_unloaded = false;

    PictureImage* m_rec = nullptr;
    QLabel* m_label1 = nullptr;
    PictureImage* m_btClose = nullptr;
    QLabel* m_label2 = nullptr;
    PictureImage* m_btnInfo = nullptr;
    PictureImage* m_image2 = nullptr;
    QLineEdit* m_txtFile = nullptr;
    QComboBox* m_cbxFormat = nullptr;
    QLabel* m_label3 = nullptr;
    QPlainTextEdit* m_text1 = nullptr;
    QWidget* m_picture1 = nullptr;
    QWidget* m_lBack = nullptr;
    QLabel* m_lInfo = nullptr;
    QLabel* m_lblStatus = nullptr;
    QPushButton* m_cmdStart = nullptr;
    QPushButton* m_command1 = nullptr;
    QTimer* m_timer2 = nullptr;
    QTimer* m_tmrRecord = nullptr;
};

} // namespace orvante

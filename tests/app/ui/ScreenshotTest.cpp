// Renders the start window and the main window. With ORVANTE_SCREENSHOT_DIR set, the pictures
// are saved there for review (scripts/screenshots.sh); either way the renders are checked for
// the colours that must be on screen.
#include "app/ControlPanel.h"
#include "app/MainWindow.h"
#include "app/StartWindow.h"
#include "guidance/ui/WindowShape.h"
#include "look/Artwork.h"
#include "look/Twips.h"
#include "score/PitchGrid.h"
#include "score/Score.h"
#include "score/ScoreDocument.h"
#include "support/FakeMediaControl.h"
#include "support/RecordingMidiPort.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

using namespace orvante;

namespace {

void save(const QPixmap& pixmap, const char* name) {
    const QByteArray folder = qgetenv("ORVANTE_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        pixmap.save(QDir(QString::fromLocal8Bit(folder)).filePath(QLatin1String(name)));
    }
}

// The main window as the program builds it, over a MIDI output and media control of its own.
class MainWindowScreenshot : public ::testing::Test {
protected:
    MainWindowScreenshot() { window.load(); }

    Artwork art{Artwork::defaultFolder()};
    RecordingMidiPort port;
    FakeMediaControl media;
    MainWindow window{art, port, media};
};

} // namespace

TEST_F(MainWindowScreenshot, ShowsPanelsInTheirColours) {
    const QPixmap shot = window.grab();
    save(shot, "main-window.png");
    window.controlPanel().ToggleEditingModule();
    const QPixmap editing = window.grab();
    save(editing, "main-window-editing.png");
    // The note count in the editing module: red digits on grey-green.
    QWidget* count = window.findChild<QWidget*>(QStringLiteral("NoteMax"));
    ASSERT_NE(count, nullptr);
    const QPoint countAt = count->mapTo(&window, QPoint(3, count->height() / 2));
    EXPECT_EQ(QColor(editing.toImage().pixel(qRound(countAt.x() * editing.devicePixelRatio()),
                                             qRound(countAt.y() * editing.devicePixelRatio()))),
              QColor(0xAC, 0xD7, 0xD9));

    const QImage image = shot.toImage();
    const qreal scale = shot.devicePixelRatio();
    const auto at = [&](QWidget* w, int x, int y) {
        const QPoint p = w->mapTo(&window, QPoint(x, y));
        return QColor(image.pixel(qRound(p.x() * scale), qRound(p.y() * scale)));
    };
    // Voice panel blue between its backdrops (1320 twips wide) and the staves (from 1350), staff
    // container teal right of its staff picture (which ends at 8140 of 8295 twips), the clef strip
    // light yellow at the container's left edge, a toolbar frame lighter than the backdrop.
    EXPECT_EQ(at(window.voicePanel(), twips(1335), twips(700)), QColor(0, 128, 192));
    EXPECT_EQ(at(window.staffContainer(2), twips(8220), twips(600)), QColor(0, 192, 192));
    EXPECT_EQ(at(window.staffContainer(2), twips(100), twips(600)), QColor(255, 255, 128));
    QWidget* frame = window.findChild<QWidget*>(QStringLiteral("BTN(1)"));
    ASSERT_NE(frame, nullptr);
    EXPECT_GT(at(frame, 2, frame->height() / 2).lightness(), 150);
}

TEST_F(MainWindowScreenshot, WithNotesInAllFourVoices) {
    ScoreDocument& document = window.document();
    // Long instrument names, set smaller to fit their labels.
    const char* programs[] = {"0", "25", "28", "1"};
    for (int voice = 1; voice <= Score::kVoices; ++voice) {
        document.Inst(voice).setText(QLatin1String(programs[voice - 1]));
    }
    // A falling line in each voice, a different stretch of the staff for each.
    for (int voice = 1; voice <= Score::kVoices; ++voice) {
        document.setVoiceOn(voice, true);
        for (int column = 1; column <= 12; ++column) {
            const int row = 2 + ((column + 3 * voice) % 14);
            document.score().setHeadTop(voice, column, PitchGrid::HeadTopOf(row));
        }
    }
    const QPixmap shot = window.grab();
    save(shot, "main-window-notes.png");

    // Every staff shows red note heads now.
    const QImage image = shot.toImage();
    for (int voice = 1; voice <= Score::kVoices; ++voice) {
        QWidget* staff = window.staffContainer(voice);
        const QRect area(staff->mapTo(&window, QPoint(0, 0)) * shot.devicePixelRatio(),
                         staff->size() * shot.devicePixelRatio());
        int red = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c(image.pixel(x, y));
                red += c.red() > 200 && c.green() < 80 && c.blue() < 80 ? 1 : 0;
            }
        }
        EXPECT_GT(red, 12 * 10) << "voice " << voice;
    }
}

TEST(Screenshot, StartWindowShowsItsPicture) {
    Artwork art(Artwork::defaultFolder());
    StartWindow start(art, {}, {});
    start.show();
    const QPixmap shot = start.grab();
    save(shot, "start-window.png");
    const QImage picture = start.shapePicture();
    // The window as the desktop sees it: the cut-away parts transparent.
    QImage shaped(shot.size(), QImage::Format_ARGB32);
    shaped.setDevicePixelRatio(shot.devicePixelRatio());
    shaped.fill(Qt::transparent);
    {
        QPainter painter(&shaped);
        painter.setClipRegion(MakeWindowRegion(picture));
        painter.drawPixmap(0, 0, shot);
    }
    save(QPixmap::fromImage(shaped), "start-window-shaped.png");
    ASSERT_FALSE(picture.isNull());
    // The plaque behind the title is dark; the top-left corner is white (cut away).
    EXPECT_LT(QColor(picture.pixel(100, 40)).lightness(), 90);
    EXPECT_EQ(picture.pixel(0, 0) & 0xFFFFFFu, 0xFFFFFFu);
}

/*
 * Checks two small playback widgets on a bare panel: the badge that shows how far a wave file has
 * played, and the CD track box with its spinner. The badge's timer calls a handler, the handler
 * asks the media sources for progress, and these query the fake media control and write the result
 * back to the badge. The spinner is tested with real mouse clicks near its two ends.
 */
#include "look/Twips.h"
#include "playback/MediaSources.h"
#include "playback/ui/CdTrackSelector.h"
#include "playback/ui/PlayingBadge.h"
#include "support/FakeMediaControl.h"

#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace orvante {
namespace {

TEST(PlayingBadgeTest, HiddenRedBadgeThatShowsWavProgressEveryHalfSecond) {
    QWidget panel;
    panel.resize(twipsSize(9660, 1275));
    PlayingBadge badge(&panel);
    FakeMediaControl media;
    MediaSources sources(media, &badge);
    // Set after both objects exist, because they need each other: the sources write to the badge,
    // and the badge's timer calls the sources.
    badge.setTickHandler([&] { sources.onProgressTimer(); });
    panel.show();

    EXPECT_EQ(badge.objectName(), "LablPlay");
    EXPECT_EQ(badge.text(), "Playing");
    EXPECT_TRUE(badge.isHidden());
    EXPECT_EQ(badge.pos(), twipsPoint(4500, 540));
    EXPECT_EQ(badge.palette().color(QPalette::Window), QColor(255, 0, 0));
    EXPECT_EQ(badge.palette().color(QPalette::WindowText), QColor(255, 255, 255));
    EXPECT_TRUE(badge.font().bold());
    EXPECT_EQ(badge.timer2().objectName(), "Timer2");
    EXPECT_EQ(badge.timer2().interval(), 500);
    EXPECT_FALSE(badge.timer2().isActive());

    // 370 of 1,000 is the 37 % awaited below. The text stays at Playing until the first tick, half
    // a second after the start.
    media.setAnswer("status sound length", MciError::Ok, "1000");
    media.setAnswer("status sound position", MciError::Ok, "370");
    sources.PlayWaveFile("take.wav");
    EXPECT_TRUE(badge.isVisible());
    EXPECT_TRUE(badge.timer2().isActive());
    EXPECT_EQ(badge.text(), "Playing");
    ASSERT_TRUE(QTest::qWaitFor([&] { return badge.text() == "37 % completed"; }));
    EXPECT_GE(badge.width(), badge.sizeHint().width()); // sized to its text

    // A position equal to the length ends playback at the next tick: the sound is stopped and
    // closed, the timer ends and the badge hides.
    media.setAnswer("status sound position", MciError::Ok, "1000");
    ASSERT_TRUE(QTest::qWaitFor([&] { return badge.isHidden(); }));
    EXPECT_FALSE(badge.timer2().isActive());
    EXPECT_EQ(badge.text(), "100 % completed");
    EXPECT_EQ(media.commands.mid(media.commands.size() - 2),
              QStringList({"stop sound", "close sound"}));

    // The next file shows the last progress text until its first tick.
    sources.PlayWaveFile("next.wav");
    EXPECT_EQ(badge.text(), "100 % completed");
    sources.StopWaveFile();
    EXPECT_TRUE(badge.isHidden());
}

TEST(CdTrackSelectorTest, SpinnerRunsFromThirtyAtTheTopToOneAtTheBottom) {
    QWidget panel;
    panel.resize(twipsSize(9660, 1275));
    CdTrackSelector selector(&panel);
    panel.show();
    QLineEdit* track = selector.trackBox();
    QScrollBar* spinner = selector.spinner();
    EXPECT_EQ(track->objectName(), "CDTrack");
    EXPECT_EQ(track->text(), "1");
    EXPECT_EQ(track->geometry(), twipsRect(1760, 460, 415, 240));
    EXPECT_EQ(spinner->objectName(), "VScroll1");
    // The spinner lies over the right part of the box: 1950 to 2120 within 1760 to 2175 twips.
    EXPECT_EQ(spinner->geometry(), twipsRect(1950, 470, 170, 240));

    // Two pixels in from the top and the bottom edge, so that the clicks land on the arrows.
    const QPoint upper(spinner->width() / 2, 2);
    const QPoint lower(spinner->width() / 2, spinner->height() - 3);
    QTest::mouseClick(spinner, Qt::LeftButton, {}, lower);
    // Already at the lowest track, so the click changes nothing.
    EXPECT_EQ(selector.spinnerTrack(), 1);
    QTest::mouseClick(spinner, Qt::LeftButton, {}, upper);
    EXPECT_EQ(selector.spinnerTrack(), 2);
    EXPECT_EQ(track->text(), "2");
    selector.setSpinnerTrack(30);
    EXPECT_EQ(track->text(), "30");
    // A scroll bar's minimum is at its top, so values run against track numbers; that way the
    // upper arrow raises the track.
    EXPECT_EQ(spinner->value(), spinner->minimum()); // 30 stands at the top
    QTest::mouseClick(spinner, Qt::LeftButton, {}, upper);
    EXPECT_EQ(selector.spinnerTrack(), 30);
    QTest::mouseClick(spinner, Qt::LeftButton, {}, lower);
    EXPECT_EQ(track->text(), "29");

    // Typed text is kept as typed; it is read when a track plays.
    track->setText("7x");
    // The letter is neither refused nor removed, so whoever uses the text has to cope with more
    // than digits.
    EXPECT_EQ(selector.trackText(), "7x");
}

} // namespace
} // namespace orvante

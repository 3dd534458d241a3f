#include "guidance/ui/GuidanceController.h"

#include "../GuidanceTestPrinters.h"
#include "guidance/CopyrightText.h"
#include "guidance/HelpText.h"
#include "guidance/ui/TextWindow.h"
#include "look/Twips.h"

#include <QAction>
#include <QFontInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <cstdlib>
#include <gtest/gtest.h>

namespace orvante {
namespace {

const QString kHomepage = QStringLiteral("https://orvante.invalid/");

// The built texts end lines with a carriage return and a newline, while the text box gives back
// bare newlines. The argument is a copy, so the caller's text stays as it was.
QString shownForm(QString text) {
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

void expectCentred(const QWidget* window) {
    // Measured against the whole screen, taskbars included. The two pixels of tolerance absorb
    // rounding when sizes are halved.
    const QPoint screenCentre = QGuiApplication::primaryScreen()->geometry().center();
    const QPoint centre = window->geometry().center();
    EXPECT_LE(std::abs(centre.x() - screenCentre.x()), 2) << centre.x();
    EXPECT_LE(std::abs(centre.y() - screenCentre.y()), 2) << centre.y();
}

class GuidanceControllerTest : public testing::Test {
protected:
    // Declared before the controller because the function given to the controller writes to it; it
    // therefore also outlives the controller.
    std::vector<QUrl> opened;
    GuidanceController guidance{kHomepage, [this](const QUrl& url) {
                                    opened.push_back(url);
                                    return true;
                                }};
};

TEST_F(GuidanceControllerTest, HelpThenCopyrightUseOneWindow) {
    // No window exists until a text is asked for.
    EXPECT_EQ(guidance.textWindow(), nullptr);
    guidance.ShowHelpText();
    TextWindow* window = guidance.textWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->objectName(), QStringLiteral("CopyR"));
    EXPECT_TRUE(window->isVisible());
    // Blank: an empty title would be replaced by the application's name on the desktop.
    EXPECT_TRUE(window->windowTitle().trimmed().isEmpty());
    EXPECT_FALSE(window->windowTitle().isEmpty());
    EXPECT_EQ(window->text(), shownForm(BuildHelpText(kHomepage)));
    // One paragraph per source line shows that the line ends were neither doubled nor lost.
    EXPECT_EQ(window->textBox()->blockCount(),
              BuildHelpText(kHomepage).split(QStringLiteral("\r\n")).size());
    expectCentred(window);

    // The window is moved off centre and must still be the one that shows the second text.
    window->move(window->x() + 40, window->y() + 30);
    guidance.ShowCopyrightText();
    EXPECT_EQ(guidance.textWindow(), window);
    EXPECT_EQ(window->text(), shownForm(BuildCopyrightText()));
}

TEST_F(GuidanceControllerTest, ClosedWindowReopensCentred) {
    guidance.ShowCopyrightText();
    QPointer<TextWindow> first = guidance.textWindow();
    // An unusual place and size make it visible if the next window took over anything from this
    // one.
    first->move(0, 0);
    first->resize(300, 200);
    first->close();
    // Closing destroys the window, but possibly only once the event loop runs, so the check keeps
    // processing events until the pointer clears.
    QTRY_VERIFY(first.isNull());
    EXPECT_EQ(guidance.textWindow(), nullptr);

    guidance.ShowHelpText();
    ASSERT_NE(guidance.textWindow(), nullptr);
    EXPECT_EQ(guidance.textWindow()->size(), TextWindow::designSize());
    expectCentred(guidance.textWindow());
}

// Asking for a text while the window is minimised has to restore it, not just change its contents.
TEST_F(GuidanceControllerTest, MinimisedWindowComesBack) {
    guidance.ShowHelpText();
    TextWindow* window = guidance.textWindow();
    window->showMinimized();
    guidance.ShowCopyrightText();
    EXPECT_FALSE(window->windowState() & Qt::WindowMinimized);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(GuidanceControllerTest, HelpMenuItems) {
    QAction helpFile, copyright, homepage;
    guidance.connectHelpMenu(&helpFile, &copyright, &homepage);
    homepage.trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], QUrl(kHomepage));
    // Opening the homepage must not create a text window.
    EXPECT_EQ(guidance.textWindow(), nullptr);

    copyright.trigger();
    ASSERT_NE(guidance.textWindow(), nullptr);
    EXPECT_EQ(guidance.textWindow()->text(), shownForm(BuildCopyrightText()));
    helpFile.trigger();
    EXPECT_EQ(guidance.textWindow()->text(), shownForm(BuildHelpText(kHomepage)));
}

TEST(TextWindow, ReadOnlySelectableTextInAnArialLikeFont) {
    TextWindow window;
    window.setText(QStringLiteral("one\r\ntwo"));
    QPlainTextEdit* text = window.textBox();
    EXPECT_EQ(text->objectName(), QStringLiteral("Text1"));
    EXPECT_EQ(window.frame()->objectName(), QStringLiteral("Picture1"));
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_TRUE(text->textInteractionFlags() & Qt::TextSelectableByMouse);
    EXPECT_EQ(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // QFontInfo reports the font actually used, not the one requested, so this result depends on
    // the fonts installed.
    EXPECT_EQ(QFontInfo(text->font()).family(), QStringLiteral("Liberation Sans"));
    EXPECT_DOUBLE_EQ(text->font().pointSizeF(), 9.75);
    EXPECT_EQ(text->palette().color(QPalette::Base), QColor(Qt::white));

    text->selectAll();
    // Qt separates paragraphs in selected text with a special character in place of a newline.
    EXPECT_EQ(text->textCursor().selectedText(),
              QStringLiteral("one") + QChar::ParagraphSeparator + QStringLiteral("two"));
    // Typing replaces a selection in an editable box; with everything selected, a box that is not
    // read-only would end up holding just "x".
    QTest::keyClicks(text, QStringLiteral("x"));
    EXPECT_EQ(window.text(), QStringLiteral("one\ntwo"));
}

// At 15 twips a pixel the frame's 300 twips are 20 pixels, so it loses 40 in each direction. The
// text box lies inside the frame at 200 twips, about 13 pixels, and is 60 smaller than the window.
// At 50 x 45 that leaves a frame of 10 x 5 and no text area.
TEST(TextWindow, MarginsKeptAtANormalAndATinySize) {
    TextWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    struct Case {
        int width, height; // pixels
    };
    for (const Case c : {Case{600, 450}, Case{900, 640}, Case{50, 45}, Case{10, 8}}) {
        SCOPED_TRACE(testing::Message() << c.width << " x " << c.height);
        window.resize(c.width, c.height);
        QCoreApplication::processEvents();
        // The platform may refuse a tiny size; the layout follows what the window really is.
        const int w = window.width();
        const int h = window.height();
        EXPECT_EQ(window.frame()->geometry(),
                  QRect(20, 20, std::max(0, w - 40), std::max(0, h - 40)));
        EXPECT_EQ(window.textBox()->geometry(),
                  QRect(13, 13, std::max(0, w - 60), std::max(0, h - 60)));
    }
    // The loop accepts whatever size the platform allows, so this last part pins one ordinary size
    // to literal numbers.
    window.resize(600, 450);
    QCoreApplication::processEvents();
    ASSERT_EQ(window.size(), QSize(600, 450));
    EXPECT_EQ(window.frame()->geometry(), QRect(20, 20, 560, 410));
    EXPECT_EQ(window.textBox()->geometry(), QRect(13, 13, 540, 390));
}

} // namespace
} // namespace orvante

#pragma once

#include "guidance/ui/TextWindow.h"

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>

class QAction;
class QWidget;

namespace orvante {

// The Help menu's three commands: the help text and the copyright text in the text window
// `CopyR`, and the maker's homepage in the desktop's browser.
class GuidanceController : public QObject {
    Q_OBJECT
public:
    // Opens an address in the desktop's browser; the desktop's default handler unless given.
    using UrlOpener = std::function<bool(const QUrl&)>;

    explicit GuidanceController(QString homepage, UrlOpener openUrl = {},
                                QObject* parent = nullptr);
    ~GuidanceController() override;

    // Help > Help File and Help > Copyright: build the text afresh, put it into the text window
    // (opened centred on the screen when it is not open) and bring the window to the front.
    void ShowHelpText();
    void ShowCopyrightText();
    // Help > brisal Homepage. The outcome is not examined.
    void OpenHomepage();

    // Connects the three Help menu items (any of them may be null).
    void connectHelpMenu(QAction* helpFile, QAction* copyright, QAction* homepage);

    // The text window while it is open, else null.
    TextWindow* textWindow() const { return m_window; }
    const QString& homepage() const { return m_homepage; }

private:
    void showText(const QString& text);

    QString m_homepage;
    UrlOpener m_openUrl;
    QPointer<TextWindow> m_window;
};

} // namespace orvante

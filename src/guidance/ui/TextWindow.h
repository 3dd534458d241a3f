#pragma once

#include <QWidget>

class QFrame;
class QPlainTextEdit;

namespace orvante {

// The text window `CopyR`: a resizable window showing one of the built-in texts in the
// read-only (selectable, copyable) text box `Text1`, inside the white frame `Picture1`. The
// frame and the text keep their margins whatever the window's size.
class TextWindow : public QWidget {
    Q_OBJECT
public:
    explicit TextWindow(QWidget* parent = nullptr);

    void setText(const QString& text);
    QString text() const;

    QFrame* frame() const { return m_frame; }
    QPlainTextEdit* textBox() const { return m_text; }

    // The inner size the window opens with, in pixels.
    static QSize designSize();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layoutChildren();

    QFrame* m_frame = nullptr;
    QPlainTextEdit* m_text = nullptr;
};

} // namespace orvante

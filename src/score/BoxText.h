#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace orvante {

// The text of one box whose behaviour is a rule (a selection box, the tempo box, an instrument
// box, ...). The widget that shows it only mirrors it: it calls setText() with what the user typed
// and shows what textChanged() reports.
//
// setText() does nothing when the text is the one the box already holds. Otherwise it stores the
// text, tells the observers (textChanged) and runs the change handler. A handler may set its own
// box again: the handler then runs on the replacement at once, and the interrupted run goes on
// afterwards with the box holding the replacement (so a check that replaces "200" by "130" sends
// its program change twice, first from the inner run, then from the outer one).
class BoxText : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<void()>;

    explicit BoxText(QString text = {}, QObject* parent = nullptr);

    const QString& text() const { return m_text; }
    // The text read leniently (readNumber).
    double number() const;

    void setText(const QString& text);
    void setHandler(Handler handler) { m_handler = std::move(handler); }

    // Nested handler runs beyond this depth store the text but do not run the handler again, so
    // a handler that keeps changing its own box cannot recurse without end.
    static constexpr int kMaxHandlerDepth = 16;

signals:
    void textChanged(const QString& text);

private:
    QString m_text;
    Handler m_handler;
    int m_depth = 0;
};

} // namespace orvante

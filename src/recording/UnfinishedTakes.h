#pragma once

#include <QString>
#include <QStringList>

namespace orvante {

// The files recordings grow in while they run, remembered in a small list in the user's state
// folder until each is saved or discarded. One a crash or a kill left behind is still on the list
// at the next start, which tells the user where it is, once.
class UnfinishedTakes {
public:
    explicit UnfinishedTakes(QString listFile);

    // "$XDG_STATE_HOME/orvante/unfinished-takes" ("~/.local/state/..." when unset).
    static QString defaultListFile();

    void add(const QString& file);
    void remove(const QString& file);

    // The listed files still on disk; the list is emptied, so each is told of once.
    QStringList takeLeftOvers();

    // What the user is told about them.
    static QString notice(const QStringList& files);

private:
    QStringList read() const;
    void write(const QStringList& files) const;

    QString m_listFile;
};

} // namespace orvante

#pragma once

#include "midi/MidiPort.h"

#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <optional>

namespace orvante {

// The MIDI inputs of other programs and devices we can send to: ALSA sequencer ports (when the
// sequencer device exists) and JACK MIDI inputs (when a JACK server runs), each named
// "client:port". The list is read at construction and again on refresh(); nothing here throws.
//
// Reading the list, opening and closing a port talk to another process, which may have hung
// (a stopped JACK server answers nothing). Each of these runs on a thread of its own and the
// caller waits for it only a bounded time: a list that comes late keeps the previous one, an open
// that comes late fails with MidiError::NotResponding (and is closed again when it does finish),
// and while such a call is still hanging no new one is started.
class ExternalMidiPorts {
public:
    struct Limits {
        std::chrono::milliseconds list{500};
        std::chrono::milliseconds open{2000};
        std::chrono::milliseconds close{1000};
    };

    explicit ExternalMidiPorts(const QString& sequencerDevice = QStringLiteral("/dev/snd/seq"));
    ExternalMidiPorts(const QString& sequencerDevice, Limits limits);
    ~ExternalMidiPorts();
    ExternalMidiPorts(const ExternalMidiPorts&) = delete;
    ExternalMidiPorts& operator=(const ExternalMidiPorts&) = delete;

    void refresh();
    QStringList names() const;

    // index is 0-based in names() as last read; slot identifies the open port.
    MidiResult open(int index, int* slot);
    MidiResult close(int slot);
    MidiResult send(int slot, quint32 packed, std::optional<qint64> atFrame);
    // The clock that times the slot's messages, in engine frames; none once the port is lost.
    std::optional<qint64> clockFrame(int slot) const;
    // Whether the slot's port stopped taking messages: the receiving program or its server went
    // away.
    bool lost(int slot) const;
    // Opens a lost slot's port again by its name when the system has that port again (a
    // receiving program or server that was restarted); the slot then sends to it. Ok when the
    // slot takes messages now; the list names() reads stays as it was.
    MidiResult reopen(int slot);
    // The name of the slot's port ("" for no open slot).
    QString slotName(int slot) const;

    // True while a call that came too late is still waiting for its server.
    bool serverHanging() const { return m_hanging->load() > 0; }

private:
    enum class Kind { Sequencer, Jack };
    struct Entry {
        QString name;
        Kind kind;
    };
    struct OpenPort;

    static QList<Entry> scan(const QString& sequencerDevice);
    // scan() within the list's time limit; nullopt when the servers did not answer in time.
    std::optional<QList<Entry>> scanBounded();
    // Opens the entry's port within the open's time limit.
    MidiResult openBounded(const Entry& entry, std::shared_ptr<OpenPort>* opened);
    // Lets the port go on a thread of its own, waiting for it a bounded time.
    void closeBounded(std::shared_ptr<OpenPort> port);
    static bool isLost(const OpenPort& port);

    QString m_sequencerDevice;
    Limits m_limits;
    QList<Entry> m_entries;
    std::map<int, std::shared_ptr<OpenPort>> m_open;
    int m_nextSlot = 1;
    // Calls left waiting on a server that did not answer in time; shared with their threads.
    std::shared_ptr<std::atomic<int>> m_hanging = std::make_shared<std::atomic<int>>(0);
};

} // namespace orvante

#pragma once

#include <QString>
#include <QtGlobal>
#include <array>
#include <atomic>
#include <vector>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace orvante::test {

// A JACK client with one MIDI input that records every event it receives with the JACK frame
// it arrived at.
class JackMidiReceiver {
public:
    struct Event {
        quint32 frame = 0;
        std::array<unsigned char, 3> bytes{};
        int size = 0;
        // status + data1 * 256 + data2 * 65536, as the program packs its messages.
        quint32 packed() const;
    };

    explicit JackMidiReceiver(const QString& clientName = QStringLiteral("receiver"));
    ~JackMidiReceiver();
    JackMidiReceiver(const JackMidiReceiver&) = delete;
    JackMidiReceiver& operator=(const JackMidiReceiver&) = delete;

    bool isOpen() const { return m_client != nullptr; }
    // "client:port" as other clients see it.
    QString portName() const { return m_portName; }
    unsigned sampleRate() const { return m_rate; }
    std::vector<Event> events() const;
    // How many times the server reported lost time (an xrun) since the receiver opened.
    int xruns() const { return m_xruns.load(std::memory_order_acquire); }
    // Leaves the server at once, as a killed client does.
    void vanish();

private:
    static int process(unsigned frames, void* self);
    static int xrun(void* self);

    jack_client_t* m_client = nullptr;
    jack_port_t* m_port = nullptr;
    QString m_portName;
    unsigned m_rate = 0;
    std::vector<Event> m_events; // sized once; the process thread fills it
    std::atomic<std::size_t> m_count{0};
    std::atomic<int> m_xruns{0};
};

} // namespace orvante::test

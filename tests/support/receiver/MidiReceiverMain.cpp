// A JACK client with one MIDI input that runs until it is killed: the external device that
// goes away in the tests. Prints "ready" once its port is there, then one line for each message
// it receives: "event" and its bytes in hexadecimal ("event 90 3c 7f").
#include "support/JackMidiReceiver.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    orvante::test::JackMidiReceiver receiver(QString::fromLocal8Bit(argc > 1 ? argv[1] : "device"));
    if (!receiver.isOpen())
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    std::size_t printed = 0;
    for (;;) {
        const std::vector<orvante::test::JackMidiReceiver::Event> events = receiver.events();
        for (; printed < events.size(); ++printed) {
            const auto& event = events[printed];
            std::printf("event");
            for (int i = 0; i < event.size; ++i)
                std::printf(" %02x", event.bytes[static_cast<std::size_t>(i)]);
            std::printf("\n");
        }
        std::fflush(stdout);
        ::usleep(5000);
    }
}

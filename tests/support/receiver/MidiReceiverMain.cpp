// A JACK client with one MIDI input that runs until it is killed: the external device that
// goes away in the tests. Prints "ready" once its port is there.
#include "support/JackMidiReceiver.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    orvante::test::JackMidiReceiver receiver(QString::fromLocal8Bit(argc > 1 ? argv[1] : "device"));
    if (!receiver.isOpen())
        return 1;
    std::puts("ready");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

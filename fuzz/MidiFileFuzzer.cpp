// Feeds arbitrary bytes to the Standard MIDI file reader. It must never crash or hang, and a file
// it accepts must give channel messages only, in time order, inside the file's length, with the
// channels-used mask telling exactly the channels that carry them.
#include "sound/devices/MidiFileReader.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char* what, std::size_t index) {
    std::fprintf(stderr, "MIDI file reading broken: %s at event %zu\n", what, index);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvante;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const MidiFileResult read = ParseMidiFile(bytes);
    if (read.result != MciError::Ok) {
        if (!read.sequence.events.empty())
            fail("a refused file still gave events", 0);
        return 0;
    }
    const MidiSequence& sequence = read.sequence;
    if (sequence.lengthFrames < 0)
        fail("negative length", 0);
    quint16 channels = 0;
    qint64 previous = 0;
    for (std::size_t i = 0; i < sequence.events.size(); ++i) {
        const TimedMidiEvent& event = sequence.events[i];
        const quint32 status = event.packed & 0xFF;
        if (status < 0x80 || status >= 0xF0)
            fail("not a channel message", i);
        if ((event.packed >> 8 & 0xFF) > 0x7F || (event.packed >> 16 & 0xFF) > 0x7F ||
            event.packed >> 24 != 0)
            fail("data byte out of range", i);
        if (event.frame < previous)
            fail("out of time order", i);
        if (event.frame > sequence.lengthFrames)
            fail("after the end of the file", i);
        previous = event.frame;
        channels = static_cast<quint16>(channels | 1U << (status & 0x0F));
    }
    if (channels != sequence.channelsUsed)
        fail("channels-used mask differs from the events", sequence.events.size());
    return 0;
}

/*
 * Sends channel messages from several threads to the one open port handle. The note, controller
 * and program calls end in SendShortMessage, which packs the three bytes, sends them under m_lock
 * and reports a failure once the lock is released. Opening and closing swap m_handle under the
 * same lock, with 0 meaning that no device is open.
 */
#include "midi/MidiOut.h"

#include "midi/MidiErrorSink.h"

namespace orvante {

namespace {
constexpr int NoteOnStatus = 144;
constexpr int ControllerStatus = 176;
constexpr int ProgramStatus = 192;
constexpr int BankSelect = 0;
constexpr int AllSoundOffController = 120;
constexpr int AllNotesOffController = 123;
constexpr int FirstStatus = 0x80;
constexpr int LastStatus = 0xFF;

bool isDataByte(int value) {
    return value >= 0 && value <= MidiOut::MaxDataByte;
}

// The status byte of a channel message, or -1 (which no message packs) for a bad channel.
int channelStatus(int base, int channel) {
    // Channel 9 with base 144 gives 153; the -1 lies below FirstStatus, so PackShortMessage
    // rejects it.
    return channel >= 0 && channel < MidiOut::ChannelCount ? base + channel : -1;
}
} // namespace

MidiOut::MidiOut(MidiPort& port, MidiErrorSink* errorSink) : m_port(port), m_errorSink(errorSink) {}

// Both results are kept until the lock is released, because std::mutex is not recursive and a sink
// calling back into this object would deadlock. The old device is closed before the new one is
// tried, so a failed open leaves no device open.
bool MidiOut::OpenMidiOut(int deviceId) {
    MidiResult closed = MidiError::Ok;
    MidiResult result = MidiError::Ok;
    bool open = false;
    {
        const std::lock_guard lock(m_lock);
        closed = closeLocked();
        MidiHandle handle = 0;
        result = m_port.open(deviceId, &handle);
        m_handle = result == MidiError::Ok ? handle : 0;
        open = m_handle != 0;
    }
    if (closed != MidiError::Ok)
        ShowMidiError(closed);
    if (result != MidiError::Ok)
        ShowMidiError(result);
    return open;
}

void MidiOut::CloseMidiOut() {
    MidiResult result = MidiError::Ok;
    {
        const std::lock_guard lock(m_lock);
        result = closeLocked();
    }
    if (result != MidiError::Ok)
        ShowMidiError(result);
}

// The caller must hold m_lock. The handle is cleared even when the port reports a failure, so it
// is not closed a second time.
MidiResult MidiOut::closeLocked() {
    if (m_handle == 0)
        return MidiError::Ok;
    const MidiResult result = m_port.close(m_handle);
    m_handle = 0;
    return result;
}

void MidiOut::SendShortMessage(int status, int data1, int data2, std::optional<qint64> atFrame) {
    const std::optional<quint32> packed = PackShortMessage(status, data1, data2);
    if (!packed)
        return;
    MidiResult result = MidiError::Ok;
    {
        const std::lock_guard lock(m_lock);
        // With no device open this passes handle 0, and the port's result decides what is
        // reported.
        result = m_port.shortMessage(m_handle, *packed, atFrame);
    }
    if (result != MidiError::Ok)
        ShowMidiError(result);
}

void MidiOut::NoteOn(int channel, int note, int velocity, std::optional<qint64> atFrame) {
    SendShortMessage(channelStatus(NoteOnStatus, channel), note, velocity, atFrame);
}

void MidiOut::NoteOff(int channel, int note, std::optional<qint64> atFrame) {
    // Sent as a note-on with velocity 0, which MIDI defines as a note-off.
    SendShortMessage(channelStatus(NoteOnStatus, channel), note, 0, atFrame);
}

void MidiOut::ControlChange(int channel, int controller, int value, std::optional<qint64> atFrame) {
    SendShortMessage(channelStatus(ControllerStatus, channel), controller, value, atFrame);
}

void MidiOut::SelectProgram(int channel, int bank, int program) {
    // The bank goes first because a bank select takes effect with the program change that follows
    // it.
    ControlChange(channel, BankSelect, bank);
    SendShortMessage(channelStatus(ProgramStatus, channel), WrappedProgram(program), 0);
}

void MidiOut::AllSoundOff(std::optional<qint64> atFrame) {
    // Sends 32 messages, two per channel: controller 120 silences voices at once, 123 releases
    // held notes.
    for (int channel = 0; channel < ChannelCount; ++channel) {
        ControlChange(channel, AllSoundOffController, 0, atFrame);
        ControlChange(channel, AllNotesOffController, 0, atFrame);
    }
}

std::optional<qint64> MidiOut::currentFrame() const {
    const std::lock_guard lock(m_lock);
    return m_port.clockFrame();
}

int MidiOut::frameGrid() const {
    const std::lock_guard lock(m_lock);
    return m_port.frameGrid();
}

MidiHandle MidiOut::midiOutHandle() const {
    const std::lock_guard lock(m_lock);
    return m_handle;
}

void MidiOut::ShowMidiError(quint32 code) {
    QString text = m_port.errorText(code);
    // Cuts the eight letters of the prefix and the three characters after them.
    if (text.startsWith(QLatin1String("MMSYSTEM")))
        text = text.mid(11);
    if (m_errorSink)
        m_errorSink->showMidiErrorText(text);
}

void MidiOut::RetryLostDevice() {
    QString back;
    MidiResult result = MidiError::Ok;
    {
        const std::lock_guard lock(m_lock);
        if (m_handle == 0)
            return;
        result = m_port.reopenLost(m_handle, &back);
    }
    // A failed retry stays silent here, and an empty name means that the device had not been lost.
    if (result == MidiError::Ok && !back.isEmpty() && m_errorSink)
        m_errorSink->showMidiErrorText(
            QStringLiteral("The MIDI output port is back: %1.").arg(back));
}

std::optional<quint32> MidiOut::PackShortMessage(int status, int data1, int data2) {
    if (status < FirstStatus || status > LastStatus || !isDataByte(data1) || !isDataByte(data2))
        return std::nullopt;
    // Status 144, note 60 and velocity 100 give 144 + 15360 + 6553600 = 6569104, or 0x643C90.
    return static_cast<quint32>(status) + static_cast<quint32>(data1) * 256 +
           static_cast<quint32>(data2) * 65536;
}

int MidiOut::WrappedProgram(int program) {
    constexpr int Programs = MaxDataByte + 1;
    // The second remainder handles negative input, since % keeps the sign in C++: -1 becomes -1,
    // then 127, while 130 becomes 2.
    return ((program % Programs) + Programs) % Programs;
}

} // namespace orvante

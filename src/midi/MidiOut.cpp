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
constexpr int ChannelCount = 16;
} // namespace

MidiOut::MidiOut(MidiPort& port, MidiErrorSink* errorSink) : m_port(port), m_errorSink(errorSink) {}

bool MidiOut::OpenMidiOut(int deviceId) {
    CloseMidiOut();
    MidiHandle handle = 0;
    const MidiResult result = m_port.open(deviceId, &handle);
    m_handle = result == MidiError::Ok ? handle : 0;
    if (result != MidiError::Ok)
        ShowMidiError(result);
    return m_handle != 0;
}

void MidiOut::CloseMidiOut() {
    if (m_handle == 0)
        return;
    const MidiResult result = m_port.close(m_handle);
    m_handle = 0;
    if (result != MidiError::Ok)
        ShowMidiError(result);
}

void MidiOut::SendShortMessage(int status, int data1, int data2) {
    const MidiResult result =
        m_port.shortMessage(m_handle, PackShortMessage(status, data1, data2), m_messageTime);
    if (result != MidiError::Ok)
        ShowMidiError(result);
}

void MidiOut::NoteOn(int channel, int note, int velocity) {
    SendShortMessage(NoteOnStatus + channel, note, velocity);
}

void MidiOut::NoteOff(int channel, int note) {
    SendShortMessage(NoteOnStatus + channel, note, 0);
}

void MidiOut::ControlChange(int channel, int controller, int value) {
    SendShortMessage(ControllerStatus + channel, controller, value);
}

void MidiOut::SelectProgram(int channel, int bank, int program) {
    ControlChange(channel, BankSelect, bank);
    SendShortMessage(ProgramStatus + channel, program, 0);
}

void MidiOut::AllSoundOff() {
    for (int channel = 0; channel < ChannelCount; ++channel) {
        ControlChange(channel, AllSoundOffController, 0);
        ControlChange(channel, AllNotesOffController, 0);
    }
}

void MidiOut::ShowMidiError(quint32 code) {
    QString text = m_port.errorText(code);
    if (text.startsWith(QLatin1String("MMSYSTEM")))
        text = text.mid(11);
    if (m_errorSink)
        m_errorSink->showMidiErrorText(text);
}

quint32 MidiOut::PackShortMessage(int status, int data1, int data2) {
    const qint64 packed = qint64{status} + qint64{data1} * 256 + qint64{data2} * 65536;
    return static_cast<quint32>(packed & 0xFFFFFFFF);
}

} // namespace orvante

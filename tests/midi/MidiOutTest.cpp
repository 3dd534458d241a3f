#include "midi/MidiOut.h"

#include "midi/MidiErrorSink.h"
#include "support/RecordingMidiPort.h"

#include <gtest/gtest.h>

namespace orvante {
namespace {

struct CollectingSink : MidiErrorSink {
    void showMidiErrorText(const QString& text) override { texts.append(text); }
    QStringList texts;
};

class MidiOutTest : public ::testing::Test {
protected:
    RecordingMidiPort port{{QStringLiteral("Port A"), QStringLiteral("Port B")}};
    CollectingSink sink;
    MidiOut out{port, &sink};
};

TEST(PackShortMessage, PacksLowByteFirstWithoutMasking) {
    struct Case {
        int status, data1, data2;
        quint32 packed;
    };
    const Case cases[] = {
        {145, 60, 127, 0x007F3C91u}, // note on, channel 1, middle C
        {145, 60, 0, 0x00003C91u},   {0xB2, 0, 0, 0x000000B2u}, {0xC2, 42, 0, 0x00002AC2u},
        {144, 200, 0, 0x0000C890u}, // a data byte above 127 is not masked
        {144, 256, 0, 0x00010090u}, // ... and spills into the next byte
        {-1, 0, 0, 0xFFFFFFFFu},    // 32-bit two's complement arithmetic
    };
    for (const Case& c : cases)
        EXPECT_EQ(MidiOut::PackShortMessage(c.status, c.data1, c.data2), c.packed)
            << c.status << " " << c.data1 << " " << c.data2;
}

TEST_F(MidiOutTest, BuildersSendTheChannelMessagesInOrder) {
    ASSERT_TRUE(out.OpenMidiOut(MidiOut::MIDI_MAPPER));
    out.NoteOn(1, 60, 127);
    out.NoteOff(1, 60);
    out.SelectProgram(2, 0, 42);
    out.ControlChange(3, 7, 100);
    EXPECT_EQ(port.packed(),
              (QList<quint32>{0x007F3C91u, 0x00003C91u, 0x000000B2u, 0x00002AC2u, 0x006407B3u}));
    EXPECT_TRUE(sink.texts.isEmpty());
}

TEST_F(MidiOutTest, AllSoundOffSendsThirtyTwoControllersChannelByChannel) {
    ASSERT_TRUE(out.OpenMidiOut(MidiOut::MIDI_MAPPER));
    out.AllSoundOff();
    QList<quint32> expected;
    for (quint32 channel = 0; channel < 16; ++channel) {
        expected.append(0xB0u + channel + (120u << 8));
        expected.append(0xB0u + channel + (123u << 8));
    }
    EXPECT_EQ(port.packed(), expected);
}

TEST_F(MidiOutTest, OpeningAnotherDeviceClosesTheFirstBeforeTrying) {
    ASSERT_TRUE(out.OpenMidiOut(0));
    const MidiHandle first = out.midiOutHandle();
    port.setFailure(RecordingMidiPort::Operation::Open, MidiError::PortBusy);
    EXPECT_FALSE(out.OpenMidiOut(1));
    EXPECT_EQ(port.closedHandles, QList<MidiHandle>{first});
    EXPECT_EQ(out.midiOutHandle(), 0u);
    EXPECT_TRUE(port.openHandles.empty());
    ASSERT_EQ(sink.texts.size(), 1);
    EXPECT_EQ(sink.texts[0], MidiResultText(MidiError::PortBusy));
}

TEST_F(MidiOutTest, ClosingWithNothingOpenDoesNothing) {
    out.CloseMidiOut();
    EXPECT_TRUE(port.closedHandles.isEmpty());
    EXPECT_TRUE(sink.texts.isEmpty());
}

TEST_F(MidiOutTest, AFailedCloseStillForgetsTheHandleAndReports) {
    ASSERT_TRUE(out.OpenMidiOut(MidiOut::MIDI_MAPPER));
    port.setFailure(RecordingMidiPort::Operation::Close, MidiError::PortVanished);
    out.CloseMidiOut();
    EXPECT_EQ(out.midiOutHandle(), 0u);
    EXPECT_EQ(sink.texts, QStringList{MidiResultText(MidiError::PortVanished)});
    out.CloseMidiOut(); // nothing more to close
    EXPECT_EQ(port.closedHandles.size(), 1);
}

TEST_F(MidiOutTest, MessagesWithNoDeviceOpenAreStillSentAndEachFailureIsShown) {
    out.NoteOn(1, 60, 127);
    out.NoteOff(1, 60);
    ASSERT_EQ(port.messages.size(), 2);
    EXPECT_EQ(port.messages[0].handle, 0u);
    EXPECT_EQ(sink.texts.size(), 2);
    EXPECT_EQ(sink.texts[0], MidiResultText(MidiError::InvalidHandle));
}

TEST_F(MidiOutTest, ErrorTextsStartingWithTheServicePrefixLoseElevenCharacters) {
    struct PrefixedPort : RecordingMidiPort {
        QString errorText(MidiResult) const override {
            return QStringLiteral("MMSYSTEM011 The specified device handle is invalid.");
        }
    } prefixed;
    MidiOut prefixedOut(prefixed, &sink);
    prefixedOut.ShowMidiError(5);
    out.ShowMidiError(MidiError::NoSoundFont);
    // The rest of the text stays as it is, leading space included.
    EXPECT_EQ(sink.texts, (QStringList{QStringLiteral(" The specified device handle is invalid."),
                                       MidiResultText(MidiError::NoSoundFont)}));
}

TEST_F(MidiOutTest, MessageTimeTravelsWithEveryFollowingMessage) {
    ASSERT_TRUE(out.OpenMidiOut(MidiOut::MIDI_MAPPER));
    out.setMessageTime(44100);
    out.NoteOn(1, 60, 127);
    out.SelectProgram(1, 0, 3);
    out.setMessageTime(std::nullopt);
    out.NoteOff(1, 60);
    ASSERT_EQ(port.messages.size(), 4);
    EXPECT_EQ(port.messages[0].atFrame, std::optional<qint64>(44100));
    EXPECT_EQ(port.messages[2].atFrame, std::optional<qint64>(44100));
    EXPECT_EQ(port.messages[3].atFrame, std::nullopt);
}

TEST_F(MidiOutTest, NoSinkMeansFailuresAreSimplyLost) {
    MidiOut quiet(port, nullptr);
    quiet.NoteOn(0, 60, 100); // no handle, no sink: must not crash
    EXPECT_EQ(port.messages.size(), 1);
}

TEST(MidiResultText, EveryCodeHasItsOwnClearText) {
    QStringList seen;
    for (MidiResult code = 1; code <= MidiError::NotSupported; ++code) {
        const QString text = MidiResultText(code);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(seen.contains(text)) << code;
        seen.append(text);
    }
    EXPECT_TRUE(MidiResultText(MidiError::NoSoundFont).contains(QLatin1String("SoundFont")));
    EXPECT_TRUE(MidiResultText(12345).contains(QLatin1String("12345")));
}

} // namespace
} // namespace orvante

/*
 * Checks how MIDI messages are packed into 32-bit values, sent through a port and reported to an
 * error sink when they fail. Most tests drive one MidiOut over a RecordingMidiPort, which keeps
 * the messages and closed handles, while CollectingSink keeps the error texts. An out-of-range
 * message is dropped without a text, whereas a failure reported by the port produces one. Handle 0
 * stands for no open device throughout.
 */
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
    // Declared last because it is built from the other two: members are constructed in this order
    // and destroyed in reverse, so port and sink outlive it.
    MidiOut out{port, &sink};
};

TEST(PackShortMessage, PacksInRangeBytesLowByteFirstAndFormsNothingElse) {
    struct Case {
        int status, data1, data2;
        std::optional<quint32> packed;
    };
    // The status is the lowest byte, then data1, then data2: 145 is 0x91, 60 is 0x3C and 127 is
    // 0x7F, giving 0x007F3C91. The refused cases lie just outside the ranges, such as 0x7F and
    // 0x100 for the status and -1 and 128 for the data.
    const Case cases[] = {
        {145, 60, 127, 0x007F3C91u}, // note on, channel 1, middle C
        {145, 60, 0, 0x00003C91u},
        {0xB2, 0, 0, 0x000000B2u},
        {0xC2, 42, 0, 0x00002AC2u},
        {0x90, 127, 127, 0x007F7F90u},
        {0xFF, 0, 0, 0x000000FFu}, // system reset
        // A note below 0 once borrowed from the velocity byte and came out as note 108 on at
        // full velocity; nothing out of range is packed now.
        {145, -56, 0, std::nullopt},
        {144, 128, 0, std::nullopt},
        {144, 0, 128, std::nullopt},
        {144, 0, -1, std::nullopt},
        {0x7F, 0, 0, std::nullopt},
        {0x100, 0, 0, std::nullopt},
        {-1, 0, 0, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MidiOut::PackShortMessage(c.status, c.data1, c.data2), c.packed)
            << c.status << " " << c.data1 << " " << c.data2;
}

TEST_F(MidiOutTest, BuildersSendTheChannelMessagesInOrder) {
    ASSERT_TRUE(out.OpenMidiOut(MidiOut::MIDI_MAPPER));
    out.NoteOn(1, 60, 127);
    // Goes out as a note-on with velocity 0, hence 0x00003C91 with the same status byte 0x91.
    out.NoteOff(1, 60);
    // Makes two messages: controller 0 with value 0, then the program change, where 42 is 0x2A.
    out.SelectProgram(2, 0, 42);
    out.ControlChange(3, 7, 100);
    EXPECT_EQ(port.packed(),
              (QList<quint32>{0x007F3C91u, 0x00003C91u, 0x000000B2u, 0x00002AC2u, 0x006407B3u}));
    EXPECT_TRUE(sink.texts.isEmpty());
}

TEST_F(MidiOutTest, OutOfRangeMessagesAreNotSentAndProgramNumbersWrap) {
    ASSERT_TRUE(out.OpenMidiOut(MidiOut::MIDI_MAPPER));
    out.NoteOff(1, -56); // a rest below the staff
    out.NoteOn(1, -1, 127);
    out.NoteOn(1, 128, 127);
    out.NoteOn(16, 60, 127); // would be a key pressure on channel 0
    // Added to 0x90 this would give 0x8F, a well-formed note-off on channel 15, so the channel
    // needs a check of its own besides that of the packed bytes.
    out.NoteOn(-1, 60, 127);
    out.NoteOn(1, 60, 128);
    out.ControlChange(1, 128, 0);
    out.ControlChange(1, 7, -1);
    out.NoteOn(1, 0, 127);
    out.NoteOff(1, 127);
    // Programs wrap at 128 instead of being dropped: 127 stays 0x7F, and 128, 129 and 130 become
    // 0, 1 and 2.
    for (const int program : {127, 128, 129, 130})
        out.SelectProgram(2, 0, program);
    EXPECT_EQ(port.packed(), (QList<quint32>{0x007F0091u, 0x00007F91u, 0xB2u, 0x7FC2u, 0xB2u,
                                             0x00C2u, 0xB2u, 0x01C2u, 0xB2u, 0x02C2u}));
    EXPECT_TRUE(sink.texts.isEmpty());
}

TEST_F(MidiOutTest, AllSoundOffSendsThirtyTwoControllersChannelByChannel) {
    ASSERT_TRUE(out.OpenMidiOut(MidiOut::MIDI_MAPPER));
    out.AllSoundOff();
    QList<quint32> expected;
    for (quint32 channel = 0; channel < 16; ++channel) {
        // Controller 120 is All Sound Off and 123 is All Notes Off. Channel 0 gives 0x78B0 and
        // then 0x7BB0.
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
    // The first device is not kept when the second cannot be opened, so a caller is left with
    // none.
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
    // The port records a close even when it fails, so a count of 1 shows that the second call
    // never reached it.
    EXPECT_EQ(port.closedHandles.size(), 1);
}

TEST_F(MidiOutTest, MessagesWithNoDeviceOpenAreStillSentAndEachFailureIsShown) {
    out.NoteOn(1, 60, 127);
    out.NoteOff(1, 60);
    ASSERT_EQ(port.messages.size(), 2);
    // The message reaches the port with handle 0, and it is the port's refusal that produces the
    // text.
    EXPECT_EQ(port.messages[0].handle, 0u);
    EXPECT_EQ(sink.texts.size(), 2);
    EXPECT_EQ(sink.texts[0], MidiResultText(MidiError::InvalidHandle));
}

TEST_F(MidiOutTest, ErrorTextsStartingWithTheServicePrefixLoseElevenCharacters) {
    struct PrefixedPort : RecordingMidiPort {
        QString errorText(MidiResult) const override {
            // The prefix and its three digits make 8 + 3 = 11 characters, so the cut ends just
            // before the space.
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

TEST_F(MidiOutTest, AMessagesTimeTravelsWithItAndOnlyWithIt) {
    ASSERT_TRUE(out.OpenMidiOut(MidiOut::MIDI_MAPPER));
    out.NoteOn(1, 60, 127, 44100);
    out.AllSoundOff(88200);
    out.NoteOff(1, 60);
    out.SelectProgram(1, 0, 3);
    // One note-on, 16 channels x 2 controllers, one note-off, and two messages for the program.
    ASSERT_EQ(port.messages.size(), 1 + 32 + 1 + 2);
    EXPECT_EQ(port.messages[0].atFrame, std::optional<qint64>(44100));
    for (qsizetype i = 1; i <= 32; ++i)
        EXPECT_EQ(port.messages[i].atFrame, std::optional<qint64>(88200)) << i;
    // A time given to one call must not linger: these calls named none, so their messages carry
    // none.
    for (qsizetype i = 33; i < port.messages.size(); ++i)
        EXPECT_EQ(port.messages[i].atFrame, std::nullopt) << i;
}

TEST_F(MidiOutTest, NoSinkMeansFailuresAreSimplyLost) {
    MidiOut quiet(port, nullptr);
    quiet.NoteOn(0, 60, 100); // no handle, no sink: must not crash
    EXPECT_EQ(port.messages.size(), 1);
}

TEST(MidiResultText, EveryCodeHasItsOwnClearText) {
    QStringList seen;
    // The loop covers codes from 1 up to NotSupported, so a code added above that would go
    // untested.
    for (MidiResult code = 1; code <= MidiError::NotSupported; ++code) {
        const QString text = MidiResultText(code);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(seen.contains(text)) << code;
        seen.append(text);
    }
    EXPECT_TRUE(MidiResultText(MidiError::NoSoundFont).contains(QLatin1String("SoundFont")));
    // An unknown code still gets a text, which contains its number.
    EXPECT_TRUE(MidiResultText(12345).contains(QLatin1String("12345")));
}

} // namespace
} // namespace orvante

#include "sound/synth/SynthLanes.h"

#include "support/SignalAnalysis.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace orvante {
namespace {

using namespace orvante::test;

const QStringList kSoundFont{QStringLiteral("/usr/share/sounds/sf2/TimGM6mb.sf2")};

struct Timed {
    qint64 frame;
    quint32 packed;
};

quint32 Message(int status, int data1 = 0, int data2 = 0) {
    return static_cast<quint32>(status | (data1 << 8) | (data2 << 16));
}

// Four channels with their own programs, reverb and chorus sends turned well up, overlapping
// notes (one bent), and a note still ringing into its tail at the end.
std::vector<Timed> FourVoices() {
    std::vector<Timed> messages{{0, 0xFF}};
    const int programs[4] = {0, 42, 73, 33};
    for (int c = 0; c < 4; ++c) {
        messages.push_back({0, Message(0xC0 | c, programs[c])});
        messages.push_back({0, Message(0xB0 | c, 91, 127)});
        messages.push_back({0, Message(0xB0 | c, 93, 40 * c)});
    }
    for (int n = 0; n < 12; ++n) {
        const int c = n % 4;
        const qint64 at = 3000 + n * 5113;
        messages.push_back({at, Message(0x90 | c, 48 + 5 * n, 90 + 3 * n)});
        messages.push_back({at + 9000, Message(0x90 | c, 48 + 5 * n, 0)});
    }
    messages.push_back({20000, Message(0xE1, 0, 100)});
    std::stable_sort(messages.begin(), messages.end(),
                     [](const Timed& a, const Timed& b) { return a.frame < b.frame; });
    return messages;
}

std::vector<float> Render(int lanes, const std::vector<Timed>& messages, int frames) {
    SynthLanes synth(kSoundFont, lanes);
    EXPECT_TRUE(synth.isReady()) << synth.problem().toStdString();
    EXPECT_EQ(synth.laneCount(), lanes);
    for (const Timed& m : messages)
        EXPECT_TRUE(synth.post(m.packed, m.frame));
    std::vector<float> out(static_cast<std::size_t>(frames) * AudioEngine::Channels);
    // In uneven pieces, as the offline render asks for them.
    for (int done = 0; done < frames;) {
        const int piece = std::min(frames - done, 3000 + done % 7000);
        synth.render(out.data() + static_cast<std::size_t>(done) * AudioEngine::Channels, piece);
        done += piece;
    }
    return out;
}

// The lanes' sum against one synthesizer playing every channel. Reverb and chorus are linear,
// but the library's synthesizers are not quite independent of what else they play (a note's
// first milliseconds, and the effects' state, differ slightly with the other channels' notes),
// so the sum is not equal to float rounding: it stays 40 dB below the signal (about 47 dB
// measured), where a lost channel, a reset missing in one lane or a mixing fault would come
// within a few dB of it.
TEST(SynthLanes, LanesSideBySideSoundAsOneSynthesizer) {
    const std::vector<Timed> messages = FourVoices();
    constexpr int kFrames = 3 * AudioEngine::SampleRate;
    const std::vector<float> one = Render(1, messages, kFrames);
    ASSERT_GT(Peak(one), 0.05);
    // The effects ring on after the last note is released.
    ASSERT_GT(Peak(ChannelOf(one), 80000, 100000), 1e-4);
    for (const int lanes : {2, 3, 4}) {
        SCOPED_TRACE(lanes);
        const std::vector<float> split = Render(lanes, messages, kFrames);
        double signal = 0.0;
        double difference = 0.0;
        for (std::size_t i = 0; i < one.size(); ++i) {
            signal += double{one[i]} * one[i];
            difference += (double{one[i]} - split[i]) * (double{one[i]} - split[i]);
        }
        EXPECT_LT(10.0 * std::log10(difference / signal), -40.0);
    }
}

TEST(SynthLanes, RefusesWhatTheSynthesizerDoesNotPlayAndExplainsAMissingSoundFont) {
    SynthLanes synth(kSoundFont, 2);
    EXPECT_FALSE(synth.post(0x3C, 0));    // a data byte
    EXPECT_FALSE(synth.post(0xF0, 0));    // a system message other than reset
    EXPECT_TRUE(synth.post(0x7F3C93, 0)); // channel 3: the second lane
    std::vector<float> out(2000 * AudioEngine::Channels);
    synth.render(out.data(), 2000);
    EXPECT_GT(Peak(out), 0.01);

    SynthLanes missing({QStringLiteral("/nonexistent/General.sf2")}, 2);
    EXPECT_FALSE(missing.isReady());
    EXPECT_TRUE(missing.problem().contains(QLatin1String("/nonexistent/General.sf2")));
    std::fill(out.begin(), out.end(), 1.0f);
    missing.render(out.data(), 2000);
    EXPECT_EQ(Peak(out), 0.0);
}

} // namespace
} // namespace orvante

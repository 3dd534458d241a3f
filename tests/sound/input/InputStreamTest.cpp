#include "sound/input/InputStream.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <random>
#include <thread>
#include <vector>

namespace orvante {
namespace {

// Stereo frames whose samples say which frame of the stream they are (1 for the first), so
// that a frame read out of place, or a lost frame read as anything but silence, shows.
std::vector<float> Counting(qint64 from, qint64 frames) {
    std::vector<float> stereo;
    for (qint64 i = 0; i < frames; ++i) {
        const auto value = static_cast<float>(from + i + 1);
        stereo.insert(stereo.end(), {value, -value});
    }
    return stereo;
}

// Checks frames read from stream frame `from` on: each in its place or silent; counts silent.
qint64 CheckInPlace(const std::vector<float>& stereo, qint64 from, qint64 frames) {
    qint64 silent = 0;
    for (qint64 i = 0; i < frames; ++i) {
        const float left = stereo[static_cast<std::size_t>(2 * i)];
        const float right = stereo[static_cast<std::size_t>(2 * i + 1)];
        if (left == 0.0f && right == 0.0f) {
            ++silent;
            continue;
        }
        EXPECT_EQ(left, static_cast<float>(from + i + 1)) << "frame " << from + i;
        EXPECT_EQ(right, -left);
        if (left != static_cast<float>(from + i + 1))
            return silent;
    }
    return silent;
}

TEST(InputStream, FramesThatFindTheBufferFullAreReadAsSilenceInTheirPlace) {
    InputStream stream(8);
    stream.write(Counting(0, 6).data(), 6);
    stream.write(Counting(6, 6).data(), 6);  // 7 and 8 fit; 9-12 are lost
    stream.write(Counting(12, 3).data(), 3); // still full: 13-15 lost too
    std::vector<float> out(2 * 32);
    ASSERT_EQ(stream.read(out.data(), 4), 4);
    EXPECT_EQ(CheckInPlace(out, 0, 4), 0);
    stream.write(Counting(15, 2).data(), 2); // kept, after the gap
    EXPECT_EQ(stream.framesIn(), 17);
    EXPECT_EQ(stream.lostFrames(), 7);
    // Read in pieces that end inside the gap and after it.
    ASSERT_EQ(stream.read(out.data(), 6), 6);
    EXPECT_EQ(CheckInPlace(out, 4, 6), 2);
    ASSERT_EQ(stream.read(out.data(), 32), 7);
    EXPECT_EQ(CheckInPlace(out, 10, 7), 5);
    EXPECT_EQ(out[2 * 5], 16.0f);
    EXPECT_EQ(stream.framesOut(), 17);
    EXPECT_EQ(stream.available(), 0);

    // Skipping passes over a gap the same way.
    stream.write(Counting(17, 8).data(), 8);
    stream.write(Counting(25, 4).data(), 4); // lost
    stream.skip(6);
    stream.write(Counting(29, 1).data(), 1);
    ASSERT_EQ(stream.skip(5), 5);
    EXPECT_EQ(stream.framesOut(), 28);
    ASSERT_EQ(stream.read(out.data(), 32), 2);
    EXPECT_EQ(CheckInPlace(out, 28, 2), 1);
    EXPECT_EQ(out[2], 30.0f);
}

// A writer on a thread of its own, as the device's is, and a reader that falls behind now and
// then: whatever is lost, every frame read is the one of its place or silence.
TEST(InputStream, AWriterAndASlowReaderOnTwoThreadsKeepEveryFrameInItsPlace) {
    constexpr qint64 Total = 400000;
    InputStream stream(1024);
    std::atomic<bool> readerDone{false};
    std::atomic<qint64> lostInTotal{0};
    std::thread writer([&stream, &readerDone, &lostInTotal] {
        std::mt19937 random(7);
        std::uniform_int_distribution<qint64> pieces(1, 300);
        for (qint64 at = 0; at < Total;) {
            const qint64 piece = std::min(Total - at, pieces(random));
            stream.write(Counting(at, piece).data(), piece);
            at += piece;
            if (pieces(random) % 8 == 0)
                std::this_thread::yield();
        }
        lostInTotal.store(stream.lostFrames());
        // The device goes on: the last lost frames are told once a frame after them is kept.
        for (qint64 at = Total; !readerDone.load(); ++at) {
            stream.write(Counting(at, 1).data(), 1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    std::mt19937 random(11);
    std::uniform_int_distribution<qint64> reads(1, 2048);
    std::uniform_int_distribution<int> pauses(0, 400);
    std::vector<float> out(2 * 2048);
    qint64 silent = 0;
    while (stream.framesOut() < Total) {
        const qint64 from = stream.framesOut();
        const qint64 got = stream.read(out.data(), std::min(Total - from, reads(random)));
        EXPECT_EQ(stream.framesOut(), from + got);
        silent += CheckInPlace(out, from, got);
        if (HasFailure())
            break;
        if (const int pause = pauses(random); pause < 100)
            std::this_thread::sleep_for(std::chrono::microseconds(pause * 4));
    }
    readerDone.store(true);
    writer.join();
    EXPECT_GT(lostInTotal.load(), 0) << "the reader never fell behind: nothing was tested";
    EXPECT_EQ(silent, lostInTotal.load());
}

} // namespace
} // namespace orvante

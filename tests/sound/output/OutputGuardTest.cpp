#include "sound/output/OutputGuard.h"

#include "sound/engine/AudioEngine.h"
#include "sound/engine/AudioOutput.h"
#include "sound/engine/AudioSource.h"

#include <QStringList>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace orvante {
namespace {

using namespace std::chrono_literals;

// A source that notes how many threads are inside the engine's render at once. Each call stays
// a moment, so that two pulling side by side are all but sure to meet.
class OverlapWatch : public AudioSource {
public:
    void mixInto(float*, int, qint64) override {
        const int inside = m_inside.fetch_add(1) + 1;
        int seen = m_most.load();
        while (inside > seen && !m_most.compare_exchange_weak(seen, inside)) {
        }
        const auto until = std::chrono::steady_clock::now() + 200us;
        while (std::chrono::steady_clock::now() < until) {
        }
        m_inside.fetch_sub(1);
        m_calls.fetch_add(1);
    }
    int most() const { return m_most.load(); }
    long calls() const { return m_calls.load(); }

private:
    std::atomic<int> m_inside{0};
    std::atomic<int> m_most{0};
    std::atomic<long> m_calls{0};
};

// A sound device that pulls the engine on a thread of its own from the moment it opens, as the
// audio library's devices do, and that can be made to go away, or to stop asking for sound while
// it still seems to be there (as a server that no longer takes a stream's sound).
class PullingDevice : public AudioOutput {
public:
    explicit PullingDevice(AudioEngine& engine) : m_engine(engine) {
        m_thread = std::thread([this] {
            std::vector<float> buffer(256 * AudioEngine::Channels);
            while (!m_stop.load()) {
                if (m_asking.load()) {
                    m_lastAsked.store(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                          std::chrono::steady_clock::now().time_since_epoch())
                                          .count());
                    m_engine.render(buffer.data(), 256);
                }
                std::this_thread::sleep_for(1ms);
            }
        });
    }
    ~PullingDevice() override {
        m_stop.store(true);
        m_thread.join();
    }
    QString name() const override { return QStringLiteral("test device"); }
    bool isLost() const override { return m_lost.load(); }
    std::optional<qint64> lastAskedNs() const override { return m_lastAsked.load(); }
    void lose() { m_lost.store(true); }
    void stopAsking() { m_asking.store(false); }

private:
    AudioEngine& m_engine;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_lost{false};
    std::atomic<bool> m_asking{true};
    std::atomic<qint64> m_lastAsked{0};
    std::thread m_thread;
};

struct Texts {
    void add(const QString& text) {
        const std::lock_guard lock(mutex);
        all.append(text);
    }
    qsizetype size() {
        const std::lock_guard lock(mutex);
        return all.size();
    }
    QStringList copy() {
        const std::lock_guard lock(mutex);
        return all;
    }
    std::mutex mutex;
    QStringList all;
};

bool waitFor(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + 5s;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

// A lost device falls back to the null clock, and a retry hands the engine back to a device that
// pulls as it opens (and takes a while to return from opening): at no moment do two threads
// render at once.
TEST(OutputGuardTest, HandsTheEngineOverWithoutTwoPullingAtOnce) {
    AudioEngine engine;
    OverlapWatch watch;
    engine.addSource(&watch);
    auto first = std::make_unique<PullingDevice>(engine);
    std::atomic<PullingDevice*> device{first.get()};
    OutputGuard guard(engine, std::move(first), [&]() -> std::unique_ptr<AudioOutput> {
        auto next = std::make_unique<PullingDevice>(engine);
        std::this_thread::sleep_for(100ms); // pulling already while the opening finishes
        device.store(next.get());
        return next;
    });
    Texts texts;
    guard.setMessages([&texts](const QString& text) { texts.add(text); });

    for (int round = 1; round <= 3; ++round) {
        device.load()->lose();
        ASSERT_TRUE(waitFor([&] { return guard.isDeviceLost(); })) << "round " << round;
        EXPECT_EQ(guard.name(), QStringLiteral("null clock"));
        const long before = watch.calls();
        ASSERT_TRUE(waitFor([&] { return watch.calls() > before + 20; }))
            << "the null clock does not pull";
        guard.retryLostDevice();
        ASSERT_TRUE(waitFor([&] { return !guard.isDeviceLost(); })) << "round " << round;
        EXPECT_EQ(guard.name(), QStringLiteral("test device"));
        ASSERT_TRUE(waitFor([&] { return texts.size() == 2 * round; })) << "round " << round;
    }
    EXPECT_EQ(watch.most(), 1) << "two threads rendered at once";
}

// A device that stops asking for sound is noticed within a second and told of, and a new one
// pulls from then on, without two pulling at once; one that soon stops again is given up for the
// null clock, and Play's retry tries afresh.
TEST(OutputGuardTest, ADeviceThatStopsTakingSoundIsOpenedAfreshAndGivenUpWhenItStopsAgain) {
    AudioEngine engine;
    OverlapWatch watch;
    engine.addSource(&watch);
    auto first = std::make_unique<PullingDevice>(engine);
    std::atomic<PullingDevice*> device{first.get()};
    std::atomic<int> opened{0};
    OutputGuard guard(engine, std::move(first), [&]() -> std::unique_ptr<AudioOutput> {
        auto next = std::make_unique<PullingDevice>(engine);
        device.store(next.get());
        opened.fetch_add(1);
        return next;
    });
    Texts texts;
    guard.setMessages([&texts](const QString& text) { texts.add(text); });
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(texts.size(), 0) << "a device that asks was taken for one that does not";

    const auto stopped = std::chrono::steady_clock::now();
    device.load()->stopAsking();
    ASSERT_TRUE(waitFor([&] { return texts.size() >= 1; }));
    EXPECT_LT(std::chrono::steady_clock::now() - stopped, 1s) << "noticed too late";
    ASSERT_TRUE(waitFor([&] { return texts.size() == 2; }));
    EXPECT_EQ(texts.copy(),
              (QStringList{QStringLiteral("The sound output stopped taking sound: test device. "
                                          "Starting it again."),
                           QStringLiteral("The sound output is back: test device.")}));
    EXPECT_EQ(opened.load(), 1);
    EXPECT_FALSE(guard.isDeviceLost());
    long before = watch.calls();
    ASSERT_TRUE(waitFor([&] { return watch.calls() > before + 20; }))
        << "the new device does not pull";

    // Stopping again soon after: given up, the null clock pulls, and the text says so.
    device.load()->stopAsking();
    ASSERT_TRUE(waitFor([&] { return guard.isDeviceLost(); }));
    EXPECT_EQ(guard.name(), QStringLiteral("null clock"));
    EXPECT_EQ(opened.load(), 1);
    ASSERT_TRUE(waitFor([&] { return texts.size() == 4; }));
    EXPECT_EQ(texts.copy()[2],
              QStringLiteral("The sound output stopped taking sound: test device."));
    EXPECT_TRUE(texts.copy()[3].startsWith(
        QStringLiteral("The sound output was lost: test device. Playing on silently")));
    before = watch.calls();
    ASSERT_TRUE(waitFor([&] { return watch.calls() > before + 20; }))
        << "the null clock does not pull";

    guard.retryLostDevice();
    ASSERT_TRUE(waitFor([&] { return !guard.isDeviceLost(); }));
    EXPECT_EQ(opened.load(), 2);
    ASSERT_TRUE(waitFor([&] { return texts.size() == 5; }));
    EXPECT_EQ(watch.most(), 1) << "two threads rendered at once";
}

} // namespace
} // namespace orvante

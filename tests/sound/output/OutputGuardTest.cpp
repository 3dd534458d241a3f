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
// audio library's devices do, and that can be made to go away.
class PullingDevice : public AudioOutput {
public:
    explicit PullingDevice(AudioEngine& engine) : m_engine(engine) {
        m_thread = std::thread([this] {
            std::vector<float> buffer(256 * AudioEngine::Channels);
            while (!m_stop.load()) {
                m_engine.render(buffer.data(), 256);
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
    void lose() { m_lost.store(true); }

private:
    AudioEngine& m_engine;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_lost{false};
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

} // namespace
} // namespace orvante

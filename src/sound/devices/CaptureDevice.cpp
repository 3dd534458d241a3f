#include "sound/devices/CaptureDevice.h"

#include "sound/audiofiles/FilePlacement.h"
#include "sound/engine/AudioEngine.h"
#include "sound/input/InputStream.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>

namespace orvante {

namespace {
constexpr qint64 RingFrames = qint64{1} << 20; // about 24 seconds
constexpr qint64 BlockFrames = 4096;
constexpr auto CollectInterval = std::chrono::milliseconds(20);
// While nothing records, the input is kept this current (what came earlier is let go).
constexpr qint64 InputKeptFrames = AudioEngine::SampleRate / 4;
// The mix waits for its input at most this long: past it the input has stopped or fallen
// behind, and the mix is written without it.
constexpr qint64 InputWaitFrames = AudioEngine::SampleRate;

// A recording not yet told where it goes grows here.
QString TemporaryTakeName() {
    static std::atomic<int> counter{0};
    return QDir::temp().filePath(QStringLiteral("orvante-take-%1-%2.wav")
                                     .arg(QCoreApplication::applicationPid())
                                     .arg(counter.fetch_add(1)));
}
} // namespace

CaptureDevice::CaptureDevice(AudioEngine& engine)
    : m_engine(engine), m_ring(RingFrames),
      m_block(static_cast<std::size_t>(BlockFrames) * AudioEngine::Channels),
      m_inputBlock(static_cast<std::size_t>(BlockFrames) * AudioEngine::Channels) {
    m_collector = std::thread([this] { collectLoop(); });
}

CaptureDevice::~CaptureDevice() {
    close();
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    m_wake.notify_all();
    m_collector.join();
}

MciResult CaptureDevice::openNew() {
    close();
    m_format = WaveFormat{};
    return MciError::Ok;
}

void CaptureDevice::collectLoop() {
    std::unique_lock lock(m_mutex);
    while (!m_quit) {
        m_wake.wait_for(lock, CollectInterval);
        drainLocked(false);
        InputStream* input = m_input.load();
        if (input && !m_recording.load()) {
            const qint64 stale = input->available() - InputKeptFrames;
            if (stale > 0)
                input->skip(stale);
        }
    }
}

std::optional<qint64> CaptureDevice::inputOffsetLocked(const InputStream& input,
                                                       bool* settled) const {
    const qint64 start = m_startFrame.load(std::memory_order_acquire);
    *settled = false;
    if (start == Unknown)
        return std::nullopt;
    if (auto offset = input.offsetFor(start + m_written, settled))
        return offset;
    const qint64 estimated = m_estimatedOffset.load();
    *settled = estimated != Unknown;
    return estimated == Unknown ? std::nullopt : std::optional<qint64>(estimated);
}

qint64 CaptureDevice::inputReadyLocked(qint64 wanted, bool flush) {
    InputStream* input = m_input.load();
    if (!input || flush)
        return wanted;
    bool settled = false;
    const auto offset = inputOffsetLocked(*input, &settled);
    const bool overdue = m_ring.available() > InputWaitFrames;
    if (!settled || !offset)
        return overdue ? wanted : 0; // its place is not known yet
    const qint64 first = m_startFrame.load() + m_written + *offset;
    const qint64 arrived = input->framesIn() - first;
    if (arrived >= wanted || overdue)
        return wanted;
    return std::max<qint64>(arrived, 0);
}

void CaptureDevice::mixInputLocked(qint64 frames) {
    InputStream* input = m_input.load();
    if (!input)
        return;
    bool settled = false;
    const auto offset = inputOffsetLocked(*input, &settled);
    if (!offset)
        return;
    // The input frame that goes with m_block's first.
    const qint64 first = m_startFrame.load() + m_written + *offset;
    if (input->framesOut() < first)
        input->skip(first - input->framesOut()); // came before its frame of the mix
    if (input->framesOut() < first)
        return; // not here yet: the mix goes without it
    // Frames let go before they were wanted leave silence in their place.
    const qint64 gone = std::min(input->framesOut() - first, frames);
    const qint64 got = input->read(m_inputBlock.data(), frames - gone);
    float* to = m_block.data() + gone * AudioEngine::Channels;
    for (qint64 i = 0; i < got * AudioEngine::Channels; ++i)
        to[i] += m_inputBlock[static_cast<std::size_t>(i)];
}

void CaptureDevice::drainLocked(bool flush) {
    while (qint64 available = std::min(m_ring.available(), BlockFrames)) {
        available = inputReadyLocked(available, flush);
        if (available == 0)
            break; // the input has not caught up yet
        m_ring.read(m_block.data(), available);
        mixInputLocked(available);
        m_written += available;
        if (!m_writer || !m_writer->isOpen() || m_faulted.load())
            continue; // nothing to keep it in: let it go
        m_frames += available;
        if (!m_writer->write(m_block.data(), static_cast<std::size_t>(available))) {
            m_recording.store(false);
            setFault(m_writer->error());
            m_writer->finish();
        }
    }
}

void CaptureDevice::discardLocked() {
    if (m_writer) {
        m_writer->finish();
        QFile::remove(m_writer->fileName());
        m_writer.reset();
    }
    m_hasRecording = false;
    m_frames = 0;
    setFileName({});
}

void CaptureDevice::setFault(const QString& fault) {
    std::lock_guard lock(m_statusMutex);
    m_fault = fault;
    m_faulted.store(!fault.isEmpty());
}

QString CaptureDevice::fault() const {
    std::lock_guard lock(m_statusMutex);
    return m_fault;
}

void CaptureDevice::setFileName(const QString& fileName) {
    std::lock_guard lock(m_statusMutex);
    m_fileName = fileName;
}

MciResult CaptureDevice::record(bool overwrite, const QString& intoFile) {
    m_recording.store(false);
    m_engine.waitForRenderPass();
    std::lock_guard lock(m_mutex);
    drainLocked();
    const bool appendable = m_writer && m_writer->isOpen() && !m_faulted.load();
    if (overwrite || !appendable) {
        discardLocked();
        setFault({});
        const QString partName =
            intoFile.isEmpty() ? TemporaryTakeName() : PartialTakeName(intoFile);
        if (!intoFile.isEmpty() && QFileInfo(intoFile).isDir())
            return MciError::WriteFailed;
        m_writer = std::make_unique<WaveStreamWriter>(m_format);
        if (!m_writer->open(partName)) {
            m_writer.reset();
            return MciError::WriteFailed;
        }
        setFileName(partName);
    }
    m_dropped.store(0);
    m_written = 0;
    m_startFrame.store(Unknown);
    m_estimatedOffset.store(Unknown);
    m_newRecording.store(true);
    m_hasRecording = true;
    m_recording.store(true);
    return MciError::Ok;
}

MciResult CaptureDevice::stop() {
    m_recording.store(false);
    m_engine.waitForRenderPass();
    m_wake.notify_all(); // the worker writes what is left
    return MciError::Ok;
}

MciResult CaptureDevice::save(const QString& fileName) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_hasRecording)
            return MciError::NothingRecorded;
    }
    stop();
    std::lock_guard lock(m_mutex);
    drainLocked();
    if (fileName.isEmpty() || QFileInfo(fileName).isDir())
        return MciError::WriteFailed;
    if (m_writer->isOpen() && !m_writer->finish() && !m_faulted.load())
        setFault(m_writer->error());
    const MciResult moved = moveInto(fileName);
    if (moved != MciError::Ok)
        return moved;
    m_writer.reset();
    m_hasRecording = false;
    setFileName({});
    return m_faulted.load() ? MciError::CutShort : MciError::Ok;
}

MciResult CaptureDevice::moveInto(const QString& fileName) {
    // Across file systems the copy lands beside the target first, so the target changes at once.
    return MoveFileIntoPlace(m_writer->fileName(), fileName, PartialTakeName(fileName))
               ? MciError::Ok
               : MciError::WriteFailed;
}

MciResult CaptureDevice::setItems(const std::vector<std::pair<QString, qint64>>& items) {
    WaveFormat format = m_format;
    qint64 alignment = -1;
    qint64 bytesPerSecond = -1;
    for (const auto& [name, value] : items) {
        if (name == QLatin1String("samplespersec") && value >= 1000 && value <= 192000)
            format.samplesPerSecond = static_cast<int>(value);
        else if (name == QLatin1String("channels") && (value == 1 || value == 2))
            format.channels = static_cast<int>(value);
        else if (name == QLatin1String("bitspersample") && (value == 8 || value == 16))
            format.bitsPerSample = static_cast<int>(value);
        else if (name == QLatin1String("alignment"))
            alignment = value;
        else if (name == QLatin1String("bytespersec"))
            bytesPerSecond = value;
        else
            return MciError::BadParameter;
    }
    const qint64 expectedAlignment = format.channels * format.bitsPerSample / 8;
    if (alignment >= 0 && alignment != expectedAlignment)
        return MciError::BadParameter;
    if (bytesPerSecond >= 0 && bytesPerSecond != format.samplesPerSecond * expectedAlignment)
        return MciError::BadParameter;
    m_format = format;
    return MciError::Ok;
}

MciResult CaptureDevice::status(const QList<MciWord>& item, QString* reply) {
    if (item.size() != 1)
        return MciError::BadParameter;
    const qint64 alignment = m_format.channels * m_format.bitsPerSample / 8;
    if (item[0].is("mode")) {
        *reply = m_recording.load() ? QStringLiteral("recording") : QStringLiteral("stopped");
    } else if (item[0].is("length") || item[0].is("position")) {
        *reply = QString::number(FramesToMs(m_frames.load() + m_ring.available()));
    } else if (item[0].is("file")) {
        std::lock_guard lock(m_statusMutex);
        *reply = m_fileName;
    } else if (item[0].is("fault")) {
        *reply = fault();
    } else if (item[0].is("samplespersec")) {
        *reply = QString::number(m_format.samplesPerSecond);
    } else if (item[0].is("channels")) {
        *reply = QString::number(m_format.channels);
    } else if (item[0].is("bitspersample")) {
        *reply = QString::number(m_format.bitsPerSample);
    } else if (item[0].is("alignment")) {
        *reply = QString::number(alignment);
    } else if (item[0].is("bytespersec")) {
        *reply = QString::number(m_format.samplesPerSecond * alignment);
    } else {
        return MciError::BadParameter;
    }
    return MciError::Ok;
}

void CaptureDevice::close() {
    stop();
    std::lock_guard lock(m_mutex);
    drainLocked();
    discardLocked();
    setFault({});
}

void CaptureDevice::setInput(InputStream* input) {
    {
        // The worker reads the input only under this lock.
        std::lock_guard lock(m_mutex);
        m_input.store(input);
        m_estimatedOffset.store(Unknown);
    }
    m_engine.waitForRenderPass();
    // A render that ran meanwhile may have estimated for the old input: anew at the next.
    {
        std::lock_guard lock(m_mutex);
        m_estimatedOffset.store(Unknown);
    }
    // While an input is kept current the engine is not idle: an output that paused plays again,
    // so that when its sound is heard is known before the next take starts.
    if (input)
        m_engine.wake();
}

qint64 CaptureDevice::estimateInputOffset(const InputStream& input, qint64 startFrame) const {
    const qint64 outputZero = m_outputClock.frameZeroNs();
    const qint64 inputZero = input.clock().frameZeroNs();
    if (outputZero == ClockFit::Unknown || inputZero == ClockFit::Unknown) {
        // Nothing known of when either side runs: the input goes in as it comes.
        return input.framesIn() - startFrame;
    }
    // A frame is heard a block after it is handed to the output; the input frame captured at
    // that moment is the one to go with it.
    const double heardNs =
        static_cast<double>(outputZero - inputZero) +
        static_cast<double>(ClockFit::framesToNs(static_cast<double>(m_outputBlock)));
    return std::llround(heardNs * AudioEngine::SampleRate / 1e9) + input.latencyFrames();
}

void CaptureDevice::tap(const float* stereo, int frames, qint64 startFrame) {
    InputStream* input = m_input.load(std::memory_order_acquire);
    if (input) {
        m_outputClock.observe(startFrame, ClockFit::nowNs());
        m_outputBlock = frames;
    }
    if (!m_recording.load(std::memory_order_acquire))
        return;
    if (m_newRecording.exchange(false, std::memory_order_acq_rel))
        m_tapped = 0;
    if (input && m_estimatedOffset.load(std::memory_order_relaxed) == Unknown)
        m_estimatedOffset.store(estimateInputOffset(*input, startFrame));
    if (m_startFrame.load(std::memory_order_relaxed) == Unknown)
        m_startFrame.store(startFrame - m_tapped, std::memory_order_release);
    const qint64 written = m_ring.write(stereo, frames);
    m_tapped += frames;
    if (written < frames)
        m_dropped.fetch_add(frames - written, std::memory_order_relaxed);
}

} // namespace orvante

/*
 * Turns the score into a MIDI, MusicXML or sound file from three menu actions. Each action goes
 * through run(), which asks for a target and hands it to the export of that kind; these can also
 * be called directly with a target. Each export performs the document first, writes the result,
 * and then reports the file and its length, or the reason for the failure, with remarks shown only
 * after a success. The render does its writing on a second thread while a local event loop keeps
 * the window alive, and m_busy stops another run from starting meanwhile.
 */
#include "playback/ui/ExportCommands.h"

#include "files/ScoreFile.h"
#include "files/ui/MessageBoxPrompt.h"
#include "playback/OfflineRender.h"
#include "playback/ScoreExport.h"

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <iterator>
#include <thread>

namespace orvante {

namespace {

constexpr int kProgressSteps = 1000;
constexpr int kProgressIntervalMs = 50;
// Fixed, whatever the file's own rate, because it is used only to turn the result's frame count
// into a length.
constexpr qint64 kRenderFramesPerSecond = 44100; // OfflineRenderResult::frames' unit

QString extensionOf(ExportCommands::Kind kind) {
    switch (kind) {
    case ExportCommands::Kind::Midi:
        return QStringLiteral("mid");
    case ExportCommands::Kind::Wave:
        return QStringLiteral("wav");
    case ExportCommands::Kind::MusicXml:
        return QStringLiteral("musicxml");
    }
    return {};
}

// The kinds of sound file the render writes, as the dialog offers them, and their extensions.
struct SoundFilter {
    const char* filter;
    const char* extension;
};
// The WAV entry stands first because the dialog starts on its first filter, and extensionOf()
// gives "wav" as the starting suffix. The two must agree.
constexpr SoundFilter kSoundFilters[] = {
    {"WAV files (*.wav *.WAV)", "wav"},  {"FLAC files (*.flac)", "flac"},
    {"Ogg Vorbis files (*.ogg)", "ogg"}, {"Opus files (*.opus)", "opus"},
    {"MP3 files (*.mp3)", "mp3"},
};

QString soundFilters() {
    QStringList filters;
    for (const SoundFilter& f : kSoundFilters) {
        filters.append(QLatin1String(f.filter));
    }
    // Qt's file dialog takes several filters in one string, separated by two semicolons.
    return filters.join(QStringLiteral(";;"));
}

QString filterOf(ExportCommands::Kind kind) {
    switch (kind) {
    case ExportCommands::Kind::Midi:
        return QStringLiteral("MIDI files (*.mid *.MID)");
    case ExportCommands::Kind::Wave:
        return soundFilters();
    case ExportCommands::Kind::MusicXml:
        return QStringLiteral("MusicXML files (*.musicxml *.xml)");
    }
    return {};
}

// Choosing a sound file type in the dialog makes its extension the one a name typed without one
// gets (the dialog itself gives the name in the box the new extension).
void followSoundFilter(QFileDialog& dialog) {
    QObject::connect(
        &dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
            // The dialog passes back the filter's full text, so the text itself is the key to the
            // table. An unknown filter leaves the suffix as it was.
            const auto* kind = std::find_if(
                std::begin(kSoundFilters), std::end(kSoundFilters),
                [&filter](const SoundFilter& f) { return filter == QLatin1String(f.filter); });
            if (kind != std::end(kSoundFilters)) {
                dialog.setDefaultSuffix(QLatin1String(kind->extension));
            }
        });
}

QString askWithFileDialog(QWidget* parent, ExportCommands::Kind kind, const QString& suggested) {
    QFileDialog dialog(parent, ExportCommands::captionFor(kind), suggested, filterOf(kind));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(extensionOf(kind));
    dialog.selectFile(suggested);
    if (kind == ExportCommands::Kind::Wave) {
        followSoundFilter(dialog);
    }
    // Declining and choosing nothing both come back as an empty string, which run() takes as the
    // sign to stop.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

// What a kind of export writes: a "MIDI", "MusicXML" or "sound" file.
QString fileKind(ExportCommands::Kind kind) {
    switch (kind) {
    case ExportCommands::Kind::Midi:
        return QStringLiteral("MIDI");
    case ExportCommands::Kind::MusicXml:
        return QStringLiteral("MusicXML");
    case ExportCommands::Kind::Wave:
        break;
    }
    return QStringLiteral("sound");
}

// The playing length of the messages: up to the last one.
qint64 playingMs(const PlayedMessages& messages) {
    // Counts on the messages being in order of time; without any, the length is 0.
    return messages.empty() ? 0 : messages.back().timeMs;
}

// "0:07.3": minutes and seconds to a tenth.
QString lengthText(qint64 ms) {
    // Rounded to whole tenths before it is split, so that a carry reaches the minutes: 59,960 ms
    // gives 600 tenths and "1:00.0", not "0:60.0". For 7,250 ms it is 73 tenths, "0:07.3". A
    // negative length counts as 0.
    const qint64 tenths = (std::max<qint64>(ms, 0) + 50) / 100;
    return QStringLiteral("%1:%2.%3")
        .arg(tenths / 600)
        .arg(tenths / 10 % 60, 2, 10, QLatin1Char('0'))
        .arg(tenths % 10);
}

} // namespace

ExportCommands::ExportCommands(Setup setup, ScoreDocument& document, UserPrompt* prompt,
                               QObject* parent)
    : QObject(parent), m_setup(std::move(setup)), m_document(document), m_prompt(prompt) {
    // Only a prompt made here is owned; one passed in must outlive this object.
    if (m_prompt == nullptr) {
        m_ownPrompt = std::make_unique<MessageBoxPrompt>(m_setup.window);
        m_prompt = m_ownPrompt.get();
    }
    // Actions are optional: a null one is simply not connected, and its export can still be called
    // directly.
    if (m_setup.exportMidi != nullptr) {
        connect(m_setup.exportMidi, &QAction::triggered, this, [this] { run(Kind::Midi); });
    }
    if (m_setup.renderWav != nullptr) {
        connect(m_setup.renderWav, &QAction::triggered, this, [this] { run(Kind::Wave); });
    }
    if (m_setup.exportMusicXml != nullptr) {
        connect(m_setup.exportMusicXml, &QAction::triggered, this, [this] { run(Kind::MusicXml); });
    }
}

// Defined here, where UserPrompt is a complete type, because the header only declares it and the
// unique_ptr has to delete it.
ExportCommands::~ExportCommands() = default;

QString ExportCommands::captionFor(Kind kind) {
    switch (kind) {
    case Kind::Midi:
        return QStringLiteral("Export MIDI File");
    case Kind::Wave:
        return QStringLiteral("Render");
    case Kind::MusicXml:
        return QStringLiteral("Export MusicXML");
    }
    return {};
}

QString ExportCommands::suggestedTarget(Kind kind) const {
    const QString score = m_setup.scoreFile ? m_setup.scoreFile() : QString();
    if (!score.isEmpty() && isScoreFileName(score)) {
        const QFileInfo info(score.trimmed());
        // Only the last extension is replaced: a score named "song.v2" plus its extension suggests
        // "song.v2.mid".
        return QDir(info.absolutePath())
            .filePath(info.completeBaseName() + QLatin1Char('.') + extensionOf(kind));
    }
    const QString folder =
        m_setup.startFolder.isEmpty() ? QDir::currentPath() : m_setup.startFolder;
    return QDir(folder).filePath(QStringLiteral("ORVANTE.") + extensionOf(kind));
}

QString ExportCommands::chooseTarget(Kind kind) const {
    const QString suggested = suggestedTarget(kind);
    return m_setup.chooseTarget ? m_setup.chooseTarget(kind, suggested)
                                : askWithFileDialog(m_setup.window, kind, suggested);
}

void ExportCommands::run(Kind kind) {
    // Checked before the question is asked, so no file dialog opens while a render is running.
    if (m_busy) {
        return;
    }
    const QString target = chooseTarget(kind);
    if (target.isEmpty()) {
        return;
    }
    switch (kind) {
    case Kind::Midi:
        exportMidi(target);
        break;
    case Kind::Wave:
        renderWave(target);
        break;
    case Kind::MusicXml:
        exportMusicXml(target);
        break;
    }
}

bool ExportCommands::exportMidi(const QString& target) {
    const ScorePerformance performance = PerformScore(m_document);
    const WriteOutcome written = WriteMidiExport(performance.played.messages, target);
    if (!written.ok) {
        tellFailure(Kind::Midi, target, written.error);
        return false;
    }
    tellDone(Kind::Midi, target, playingMs(performance.played.messages));
    tellRemarks(performance.remarks);
    return true;
}

bool ExportCommands::exportMusicXml(const QString& target) {
    const ScorePerformance performance = PerformScore(m_document);
    const QString score = m_setup.scoreFile ? m_setup.scoreFile() : QString();
    // The title is the score's bare file name, or empty when there is no score file name to take
    // it from.
    const QString title =
        isScoreFileName(score) ? QFileInfo(score.trimmed()).completeBaseName() : QString();
    const WriteOutcome written =
        WriteMusicXmlExport(performance, target, ExportInstrumentNames(), title);
    if (!written.ok) {
        tellFailure(Kind::MusicXml, target, written.error);
        return false;
    }
    tellDone(Kind::MusicXml, target, playingMs(performance.played.messages));
    tellRemarks(performance.remarks);
    return true;
}

bool ExportCommands::renderWave(const QString& target) {
    // Checked again here because this method can be called without going through run().
    if (m_busy) {
        return false;
    }
    m_busy = true;
    // The score is performed on the calling thread before the worker starts, so the worker is
    // handed finished messages and not the document, which belongs to the window.
    const ScorePerformance performance = PerformScore(m_document);

    // Shared by both threads, hence atomic. They live on this stack frame, so the worker must be
    // joined before the method returns.
    std::atomic<bool> cancel{false};
    std::atomic<int> done{0};
    OfflineRenderRequest request;
    request.messages = performance.played.messages;
    request.fileName = target;
    request.format = WaveFormat{44100, 2, 16};
    // Only stores a number, as widgets may not be touched from the worker: a part of 0.25 becomes
    // step 250, which the ticker shows later.
    request.progress = [&done](double part) {
        done.store(static_cast<int>(part * kProgressSteps));
    };
    request.cancel = &cancel;

    QProgressDialog progress(QStringLiteral("Rendering \"%1\"…").arg(QFileInfo(target).fileName()),
                             QStringLiteral("Cancel"), 0, kProgressSteps, m_setup.window);
    progress.setWindowTitle(captionFor(Kind::Wave));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);
    // Without these two the dialog would reset and hide itself on reaching the last step, though
    // the worker may still be finishing the file.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    // Cancel only raises the flag. The method goes on waiting until the render has returned.
    connect(&progress, &QProgressDialog::canceled, this, [&cancel] { cancel.store(true); });
    QTimer ticker;
    ticker.setInterval(kProgressIntervalMs);
    connect(&ticker, &QTimer::timeout, &progress,
            [&progress, &done] { progress.setValue(done.load()); });
    progress.setValue(0);
    progress.show();
    // Sent before the thread exists, so a cancel made by a listener is already set when the render
    // begins.
    emit renderStarted(&progress);

    QEventLoop loop;
    OfflineRenderResult result;
    std::thread worker([&request, &result, &loop] {
        result = RenderToSoundFile(request);
        // Queued, so that quit() runs on the loop's own thread and only once the loop is running.
        // A direct call from a render that ends before exec() would be lost, and the loop would
        // never end.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    ticker.start();
    loop.exec();
    // After the join the worker no longer uses the locals it was given, and result can be read
    // without a lock.
    worker.join();
    ticker.stop();
    progress.hide();
    m_busy = false;

    // Tested before ok, so that giving up is reported in the panel only and brings up no warning
    // box.
    if (result.cancelled) {
        report(QStringLiteral("Rendering cancelled: %1 was not written.")
                   .arg(QDir::toNativeSeparators(target)));
        return false;
    }
    if (!result.ok) {
        tellFailure(Kind::Wave, target, result.error);
        return false;
    }
    // Multiplied before dividing to keep the milliseconds: 330,750 frames give 7,500 ms, where
    // dividing first would give 7,000.
    tellDone(Kind::Wave, target, result.frames * 1000 / kRenderFramesPerSecond);
    tellRemarks(performance.remarks);
    return true;
}

void ExportCommands::report(const QString& text) const {
    // The callback is optional, and calling an empty std::function would throw.
    if (m_setup.report) {
        m_setup.report(text);
    }
}

void ExportCommands::tellDone(Kind kind, const QString& target, qint64 lengthMs) {
    const QString what = fileKind(kind);
    // Only the first letter is raised, so "sound" becomes "Sound" while "MIDI" and "MusicXML" keep
    // their spelling.
    report(QStringLiteral("%1 file written: %2, %3 long.")
               .arg(what.left(1).toUpper() + what.mid(1), QDir::toNativeSeparators(target),
                    lengthText(lengthMs)));
}

void ExportCommands::tellFailure(Kind kind, const QString& target, const QString& reason) {
    const QString what = fileKind(kind);
    // A failure is told twice: as one line in the panel, and in a warning box the user has to
    // answer.
    report(
        QStringLiteral("%1 file not written: %2: %3.")
            .arg(what.left(1).toUpper() + what.mid(1), QDir::toNativeSeparators(target), reason));
    m_prompt->tell(QStringLiteral("The %1 file \"%2\" could not be written: %3.\n"
                                  "Nothing was written; a file of that name is unchanged.")
                       .arg(what, QDir::toNativeSeparators(target), reason),
                   UserPrompt::Icon::Warning);
}

void ExportCommands::tellRemarks(const QStringList& remarks) {
    // All remarks share one box, a line each, and without remarks no box appears.
    if (!remarks.isEmpty()) {
        m_prompt->tell(remarks.join(QLatin1Char('\n')), UserPrompt::Icon::Information);
    }
}

} // namespace orvante

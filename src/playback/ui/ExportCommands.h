#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QAction;
class QProgressDialog;
class QWidget;

namespace orvante {

class ScoreDocument;
class UserPrompt;

// The File menu's "Export MIDI File…", "Export MusicXML…" and "Render…": each asks for the file to
// write and writes what Play would play, through the same code as "orvante export-midi",
// "orvante export-musicxml" and "orvante render" (whose file's extension chooses WAV, FLAC, Ogg
// Vorbis, Opus or MP3). Rendering runs beside the window with a progress dialog whose Cancel
// gives up; a cancelled or failed export leaves no file behind, and a file already there
// unchanged.
class ExportCommands : public QObject {
    Q_OBJECT

public:
    // Wave: the render, into a WAV file or a compressed sound file.
    enum class Kind { Midi, Wave, MusicXml };

    // Asks for the file to write, starting from the suggested path; "" when the user declines.
    using TargetChooser = std::function<QString(Kind kind, const QString& suggested)>;

    struct Setup {
        QWidget* window = nullptr;         // the main window: parent of the dialogs
        QAction* exportMidi = nullptr;     // mnuExportMidi
        QAction* renderWav = nullptr;      // mnuRenderWav
        QAction* exportMusicXml = nullptr; // mnuExportMusicXml
        QString startFolder;               // where the suggested file goes without a score name
        // The score file last opened or saved (its real name), or ""; the suggested file takes
        // its folder and its name with the new extension.
        std::function<QString()> scoreFile;
        TargetChooser chooseTarget; // a save-file dialog when empty
        // The message panel: told where a written file went and how long it plays, or why
        // nothing was written.
        std::function<void(const QString&)> report;
    };

    // prompt shows the messages (standard message boxes over the window when null).
    ExportCommands(Setup setup, ScoreDocument& document, UserPrompt* prompt = nullptr,
                   QObject* parent = nullptr);
    ~ExportCommands() override;

    static QString captionFor(Kind kind);
    // Where the chooser starts: beside the score file when there is one, else in the start
    // folder, as "ORVANTE.mid", "ORVANTE.wav" or "ORVANTE.musicxml".
    QString suggestedTarget(Kind kind) const;

    // The menu items without the question: write the file; true when it was written.
    bool exportMidi(const QString& target);
    bool renderWave(const QString& target); // any sound file its extension names
    bool exportMusicXml(const QString& target);

signals:
    // The render's progress dialog is shown and the render is about to start.
    void renderStarted(QProgressDialog* progress);

private:
    void run(Kind kind);
    QString chooseTarget(Kind kind) const;
    void tellFailure(Kind kind, const QString& target, const QString& reason);
    void tellDone(Kind kind, const QString& target, qint64 lengthMs);
    void report(const QString& text) const;
    void tellRemarks(const QStringList& remarks);

    Setup m_setup;
    ScoreDocument& m_document;
    std::unique_ptr<UserPrompt> m_ownPrompt;
    UserPrompt* m_prompt;
    bool m_busy = false;
};

} // namespace orvante

/*
 * Drives the export and render commands as the menu does and reads back the files they write:
 * MIDI, sound and MusicXML. The fixture fills a document with three notes and hands the commands
 * callbacks that stand in for the save dialog, the score's file name and the message panel. A
 * triggered action asks for a target through the callback, writes the file and reports to the
 * panel; a failed write also warns through the prompt. Tests that call the export methods directly
 * skip the question. The expected times in several tests come from the same notes in columns 1, 3
 * and 5.
 */
#include "playback/ui/ExportCommands.h"

#include "recording/RecordingFormat.h"
#include "score/PitchGrid.h"
#include "score/ScoreDocument.h"
#include "support/FileFlowFakes.h"
#include "support/SignalAnalysis.h"
#include "support/SmfFile.h"
#include "support/WavFile.h"
#include "support/WavHeaderCheck.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <cmath>
#include <gtest/gtest.h>

namespace orvante {
namespace {

using testing::ScriptedPrompt;
using namespace orvante::test;

// A double, so that the conversions between milliseconds and frames below are done in floating
// point.
constexpr double kRate = 44100.0;

// Voice 1 at its start-up octave (base 66): row 11 is A4 (69), row 8 C5 (72), row 4 E5 (76).
constexpr int kRows[] = {11, 8, 4};
// Matches kRows index by index; the MIDI test compares these numbers and the wave test turns them
// into frequencies.
constexpr int kNotes[] = {69, 72, 76};

// m_commands has to stay behind the members it uses: its initializer calls setup(), which takes
// the addresses of the window and the actions and reads the folder's path, and members are built
// in the order they are declared. The constructor's body runs after that, so the notes are entered
// when the commands already exist.
class ExportCommandsTest : public ::testing::Test {
protected:
    ExportCommandsTest() {
        // A note every other column, each rising out of quiet; a square-wave lead for a clean
        // pitch and a quick attack; the selection ends after the last note.
        for (int k = 0; k < 3; ++k) {
            m_document.score().setHeadTop(1, 1 + 2 * k, PitchGrid::HeadTopOf(kRows[k]));
        }
        m_document.Inst(1).setText(QStringLiteral("80"));
        // The selection runs through column 6, whose tick at 150 + 5 x 602 = 3,160 ms is the
        // length that the messages round to 0:03.2.
        m_document.Text4().setText(QStringLiteral("6"));
    }

    ExportCommands::Setup setup() {
        // The callbacks capture this and read m_scoreFile and m_answer when they are called, so a
        // test can set both after the commands have been built.
        return {.window = &m_window,
                .exportMidi = &m_exportMidi,
                .renderWav = &m_renderWav,
                .exportMusicXml = &m_exportMusicXml,
                .startFolder = m_dir.path(),
                .scoreFile = [this] { return m_scoreFile; },
                .chooseTarget =
                    [this](ExportCommands::Kind kind, const QString& suggested) {
                        // The question is recorded before it is answered; an empty m_answer stands
                        // for a declined dialog.
                        m_asked.append({kind, suggested});
                        return m_answer;
                    },
                .report = [this](const QString& text) { m_reported.append(text); }};
    }
    QStringList filesInDir() const {
        // Folders are left out, but hidden and system files are listed, so a temporary file left
        // by a failed or cancelled export is seen.
        return QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
    QWidget m_window;
    QAction m_exportMidi;
    QAction m_renderWav;
    QAction m_exportMusicXml;
    ScoreDocument m_document;
    ScriptedPrompt m_prompt;
    QString m_scoreFile;
    QString m_answer;
    QList<std::pair<ExportCommands::Kind, QString>> m_asked;
    QStringList m_reported; // what the message panel was told
    ExportCommands m_commands{setup(), m_document, &m_prompt};
};

TEST_F(ExportCommandsTest, MenuItemWritesAMidiFileOfWhatPlayPlays) {
    m_scoreFile = path("Tune.sng");
    m_answer = path("Tune.mid");
    m_exportMidi.trigger();
    ASSERT_EQ(m_asked.size(), 1);
    EXPECT_EQ(m_asked[0].first, ExportCommands::Kind::Midi);
    EXPECT_EQ(m_asked[0].second, path("Tune.mid"));
    EXPECT_TRUE(m_prompt.told.isEmpty()) << m_prompt.told.join('\n').toStdString();

    QFile file(m_answer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const Smf smf = ReadSmf(file.readAll());
    EXPECT_EQ(smf.type, 0);
    EXPECT_EQ(smf.division, 500); // one tick is one millisecond
    std::vector<std::pair<qint64, int>> noteOns;
    bool square = false;
    for (const SmfEvent& e : smf.events) {
        // 0x91 is a note-on on the second MIDI channel, where voice 1 plays; one with velocity 0
        // means note-off and is not counted.
        if (e.bytes.size() == 3 && e.bytes[0] == 0x91 && e.bytes[2] > 0) {
            noteOns.emplace_back(e.tick, e.bytes[1]);
        }
        // 0xC1 is the program change on the same channel, and 80 is the number the fixture typed
        // into the instrument box.
        square = square || e.bytes == std::vector<int>{0xC1, 80};
    }
    EXPECT_TRUE(square);
    // Column c sounds 150 + (c - 1) x 602 ms after Play (tempo 150, beat 4).
    const std::vector<std::pair<qint64, int>> expected{
        {150, kNotes[0]}, {150 + 2 * 602, kNotes[1]}, {150 + 4 * 602, kNotes[2]}};
    // Ticks 150, 1,354 and 2,558, compared exactly because a tick is a millisecond.
    EXPECT_EQ(noteOns, expected);
    // Where it went and how long it plays: to the tick of the selection's last column.
    EXPECT_EQ(m_reported, QStringList{QStringLiteral("MIDI file written: %1, 0:03.2 long.")
                                          .arg(QDir::toNativeSeparators(m_answer))});

    // Playing it into a file leaves the window's boxes as they were (Play would set X to 34).
    EXPECT_EQ(m_document.LineX().text(), QStringLiteral("0"));
    EXPECT_EQ(m_document.Text4().text(), QStringLiteral("6"));
}

TEST_F(ExportCommandsTest, RenderedWaveHasTheNotesAtTheirTimesWhileTheWindowKeepsRunning) {
    m_answer = path("take.wav");
    int ticksDuringRender = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&ticksDuringRender] { ++ticksDuringRender; });
    QProgressDialog* shown = nullptr;
    // The ticker starts with this signal, so it counts time spent rendering and not the question
    // before it.
    QObject::connect(&m_commands, &ExportCommands::renderStarted,
                     [&shown, &ticker](QProgressDialog* progress) {
                         shown = progress;
                         ticker.start(2);
                     });
    // The ticker is started inside this call and stopped right after it, so any tick must come
    // from events handled while the call was still running.
    m_renderWav.trigger();
    ticker.stop();
    ASSERT_EQ(m_asked.size(), 1);
    // No score file is set, so the suggestion falls back to ORVANTE in the start folder.
    EXPECT_EQ(m_asked[0].second, path("ORVANTE.wav"));
    ASSERT_NE(shown, nullptr);
    EXPECT_GT(ticksDuringRender, 0); // the event loop ran while the synthesizer rendered
    EXPECT_TRUE(m_prompt.told.isEmpty()) << m_prompt.told.join('\n').toStdString();

    const auto wav = ReadWav(m_answer);
    ASSERT_TRUE(wav);
    ExpectWavHeaderOf(*wav, RecordingFormats()[15]); // 44.1 kHz, 16 bits, stereo
    // A tenth of a second is 4,410 frames: 145,530 frames give 33, written 0:03.3. The fixed 0 for
    // the minutes holds because the sound is far shorter than a minute.
    const auto tenths = static_cast<int>(std::lround(static_cast<double>(wav->frames()) / 4410.0));
    EXPECT_EQ(m_reported, QStringList{QStringLiteral("Sound file written: %1, 0:%2.%3 long.")
                                          .arg(QDir::toNativeSeparators(m_answer))
                                          .arg(tenths / 10, 2, 10, QLatin1Char('0'))
                                          .arg(tenths % 10)});
    // With one channel taken out of the stereo samples, an index into mono is a frame number.
    const std::vector<float> mono = ChannelOf(wav->samples);
    for (int k = 0; k < 3; ++k) {
        const double expectedMs = 150.0 + 2.0 * k * 602.0;
        // Starting 40 ms early lets a note that comes a little too soon be noticed, while the
        // search still begins long after the attack of the note before, which lies 1,204 ms back.
        const auto from = static_cast<std::size_t>((expectedMs - 40.0) * kRate / 1000.0);
        const auto onset = FindOnset(mono, 0.005, from, 32);
        ASSERT_TRUE(onset) << k;
        EXPECT_NEAR(static_cast<double>(*onset) * 1000.0 / kRate, expectedMs, 3.0) << k;
        // Equal temperament from A4 = 440 Hz: note 72 is 3 semitones up, 440 x 2^(3/12) = 523.3
        // Hz.
        const double hz = 440.0 * std::pow(2.0, (kNotes[k] - 69) / 12.0);
        // Skips the first 100 ms with the attack and measures 8,192 frames, about 186 ms, which
        // ends well inside the 602 ms column.
        const auto pitch = EstimatePitch(mono, kRate, *onset + 4410, 8192);
        ASSERT_TRUE(pitch) << k;
        // A semitone is about 6 %, so 1.5 % is enough to tell neighbouring notes apart.
        EXPECT_NEAR(*pitch / hz, 1.0, 0.015) << "note " << k << ": " << *pitch << " Hz";
    }
    // Silence from the selection's end (the tick for its last column, 150 + 5 x 602 ms).
    const auto at = [](double ms) { return static_cast<std::size_t>(ms * kRate / 1000.0); };
    const double end = 150.0 + 5.0 * 602.0;
    // Looks at 3,460 to 3,560 ms, which leaves the sound 300 ms to die away, and asks for less
    // than a tenth of the first note's loudness instead of exact zeros.
    EXPECT_LT(Rms(mono, at(end + 300), at(end + 400)), 0.1 * Rms(mono, at(200), at(700)));
    EXPECT_EQ(filesInDir(), QStringList{QStringLiteral("take.wav")});
}

// 999 lies past the last column, so the render takes in 150 + 33 x 602 = 20,016 ms and is long
// enough to be cancelled.
TEST_F(ExportCommandsTest, CancelledRenderLeavesNoFileAndTheOldOneAsItWas) {
    // The whole 34-column score: twenty seconds of sound.
    m_document.Text4().setText(QStringLiteral("999"));
    {
        // The inner block closes the file, so the old take is on disk before any rendering starts.
        QFile old(path("take.wav"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old take");
    }
    // Clicks Cancel from within the signal, for both calls below. An ASSERT in here leaves the
    // lambda, not the test.
    QObject::connect(&m_commands, &ExportCommands::renderStarted, [](QProgressDialog* progress) {
        EXPECT_TRUE(progress->isVisible());
        EXPECT_EQ(progress->windowModality(), Qt::WindowModal);
        auto* cancel = progress->findChild<QPushButton*>();
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->text(), QStringLiteral("Cancel"));
        cancel->click();
    });
    // The first target exists already and the second does not; a cancelled render may neither
    // change the one nor create the other.
    EXPECT_FALSE(m_commands.renderWave(path("take.wav")));
    EXPECT_FALSE(m_commands.renderWave(path("new.wav")));
    // Cancelling is the user's own choice, so the panel mentions it and no warning appears.
    EXPECT_TRUE(m_prompt.told.isEmpty()) << m_prompt.told.join('\n').toStdString();
    EXPECT_EQ(m_reported, (QStringList{QStringLiteral("Rendering cancelled: %1 was not written.")
                                           .arg(QDir::toNativeSeparators(path("take.wav"))),
                                       QStringLiteral("Rendering cancelled: %1 was not written.")
                                           .arg(QDir::toNativeSeparators(path("new.wav")))}));
    EXPECT_EQ(filesInDir(), QStringList{QStringLiteral("take.wav")});
    QFile old(path("take.wav"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), "old take");
}

TEST_F(ExportCommandsTest, UnwritableTargetGivesAMessageNamingItAndWritesNothing) {
    // Folders with the names of the targets: the path exists but cannot be written as a file, a
    // second way to fail besides a missing folder.
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("taken.wav")));
    ASSERT_TRUE(QDir(m_dir.path()).mkdir(QStringLiteral("taken.mid")));
    struct Case {
        ExportCommands::Kind kind;
        const char* target;
        const char* reason; // part of the file system's words
    };
    const Case cases[] = {
        {ExportCommands::Kind::Wave, "no/such/folder/x.wav", "No such file"},
        {ExportCommands::Kind::Midi, "no/such/folder/x.mid", "No such file"},
        {ExportCommands::Kind::Wave, "taken.wav", "folder"},
        {ExportCommands::Kind::Midi, "taken.mid", "folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        // Both lists are emptied so that the counts of 1 below belong to this case.
        m_prompt.told.clear();
        m_reported.clear();
        const QString target = path(c.target);
        const bool written = c.kind == ExportCommands::Kind::Midi ? m_commands.exportMidi(target)
                                                                  : m_commands.renderWave(target);
        EXPECT_FALSE(written);
        ASSERT_EQ(m_prompt.told.size(), 1);
        const QString& message = m_prompt.told[0];
        EXPECT_TRUE(message.contains(QLatin1Char('"') + QDir::toNativeSeparators(target) +
                                     QLatin1Char('"')))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QLatin1String(c.reason))) << message.toStdString();
        EXPECT_EQ(m_prompt.lastIcon, UserPrompt::Icon::Warning);
        // The message panel says it too, with the reason.
        ASSERT_EQ(m_reported.size(), 1);
        EXPECT_TRUE(m_reported[0].startsWith(
            (c.kind == ExportCommands::Kind::Midi ? QStringLiteral("MIDI")
                                                  : QStringLiteral("Sound")) +
            QStringLiteral(" file not written: ") + QDir::toNativeSeparators(target) +
            QStringLiteral(": ")))
            << m_reported[0].toStdString();
        EXPECT_TRUE(m_reported[0].contains(QLatin1String(c.reason))) << m_reported[0].toStdString();
        // The two folders made above do not count here, because filesInDir() lists files only.
        EXPECT_TRUE(filesInDir().isEmpty()) << filesInDir().join(' ').toStdString();
    }
}

TEST_F(ExportCommandsTest, SuggestsTheScoresNameBesideItOrTheStartFolder) {
    struct Case {
        const char* scoreFile;
        ExportCommands::Kind kind;
        QString suggested;
    };
    // In the third case the open file is a sound file and not a .sng score, so its name is not
    // taken over; the second shows that .SNG in capitals counts as a score too.
    const Case cases[] = {
        {"/music/songs/My Tune.sng", ExportCommands::Kind::Midi, "/music/songs/My Tune.mid"},
        {"/music/songs/LOUD.SNG", ExportCommands::Kind::Wave, "/music/songs/LOUD.wav"},
        {"/music/sounds/take.wav", ExportCommands::Kind::Wave, path("ORVANTE.wav")},
        {"", ExportCommands::Kind::Midi, path("ORVANTE.mid")},
        {"/music/songs/My Tune.sng", ExportCommands::Kind::MusicXml,
         "/music/songs/My Tune.musicxml"},
        {"", ExportCommands::Kind::MusicXml, path("ORVANTE.musicxml")},
    };
    for (const Case& c : cases) {
        m_scoreFile = QString::fromLatin1(c.scoreFile);
        EXPECT_EQ(m_commands.suggestedTarget(c.kind), c.suggested) << c.scoreFile;
    }
    // Declining the question writes nothing.
    m_answer.clear();
    m_exportMidi.trigger();
    m_renderWav.trigger();
    m_exportMusicXml.trigger();
    // Three questions from three triggers: suggestedTarget() above asked none.
    EXPECT_EQ(m_asked.size(), 3);
    EXPECT_TRUE(filesInDir().isEmpty());
    EXPECT_TRUE(m_prompt.told.isEmpty());
}

TEST_F(ExportCommandsTest, MenuItemWritesTheScoreAsMusicXml) {
    m_scoreFile = path("Tune.sng");
    m_answer = path("Tune.musicxml");
    m_exportMusicXml.trigger();
    ASSERT_EQ(m_asked.size(), 1);
    EXPECT_EQ(m_asked[0].first, ExportCommands::Kind::MusicXml);
    EXPECT_EQ(m_asked[0].second, m_answer);
    EXPECT_TRUE(m_prompt.told.isEmpty()) << m_prompt.told.join('\n').toStdString();
    EXPECT_EQ(m_reported, QStringList{QStringLiteral("MusicXML file written: %1, 0:03.2 long.")
                                          .arg(QDir::toNativeSeparators(m_answer))});

    QFile file(m_answer);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QStringList steps;
    QString title, partName, program;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) {
            continue;
        }
        const QString name = xml.name().toString();
        if (name == QLatin1String("work-title")) {
            // readElementText() moves the reader on to the element's end tag, so the loop goes on
            // behind it.
            title = xml.readElementText();
        } else if (name == QLatin1String("part-name")) {
            partName = xml.readElementText();
        } else if (name == QLatin1String("midi-program")) {
            program = xml.readElementText();
        } else if (name == QLatin1String("step")) {
            steps.append(xml.readElementText());
        }
    }
    // atEnd() is also true after a parse error, so a broken file would end the loop too; this
    // check tells the two apart.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(title, QStringLiteral("Tune"));
    EXPECT_EQ(partName, QStringLiteral("Lead 1 (square)")); // program 80, from instrmid.txt
    EXPECT_EQ(program, QStringLiteral("81"));               // MusicXML counts from 1
    // The letter names of notes 69, 72 and 76 in the order they stand in the file; the octave is
    // not compared.
    EXPECT_EQ(steps, (QStringList{"A", "C", "E"}));
}

TEST_F(ExportCommandsTest, RenderWritesTheKindOfSoundFileItsNameSays) {
    EXPECT_TRUE(m_commands.renderWave(path("take.flac")));
    QFile flac(path("take.flac"));
    ASSERT_TRUE(flac.open(QIODevice::ReadOnly));
    // A FLAC stream begins with these four letters, so the content is checked and not just the
    // name.
    EXPECT_EQ(flac.read(4), QByteArray("fLaC"));
    EXPECT_TRUE(m_prompt.told.isEmpty()) << m_prompt.told.join('\n').toStdString();

    EXPECT_FALSE(m_commands.renderWave(path("take.aiff")));
    ASSERT_EQ(m_prompt.told.size(), 1);
    EXPECT_TRUE(m_prompt.told[0].contains(QLatin1String(".wav, .flac, .ogg, .opus and .mp3")))
        << m_prompt.told[0].toStdString();
    EXPECT_EQ(filesInDir(), QStringList{QStringLiteral("take.flac")});
}

// The real save dialog of "Render…": it offers the kinds of sound file, and choosing one gives the
// name its extension, also a name typed without one.
TEST_F(ExportCommandsTest, RenderDialogOffersTheSoundFileKindsAndTheChosenOneNamesTheFile) {
    // A second set of commands with its own action, so that m_commands does not answer the trigger
    // as well. Its empty chooseTarget brings up the real dialog.
    QAction render;
    ExportCommands commands({.window = &m_window,
                             .renderWav = &render,
                             .startFolder = m_dir.path(),
                             .scoreFile = {},
                             .chooseTarget = {},
                             .report = {}},
                            m_document, &m_prompt);
    QStringList filters;
    QString typed;
    // render.trigger() does not return while the dialog is open, so the script is queued first and
    // runs in the dialog's event loop. Both variables are captured by reference and read after the
    // trigger has returned.
    QTimer::singleShot(0, [&filters, &typed] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            ADD_FAILURE() << "no save dialog";
            return;
        }
        filters = dialog->nameFilters();
        // These are the object names inside Qt's own file dialog; a native dialog has no such
        // child widgets.
        auto* kinds = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // Index 3 is used below, so the list must be complete; rejecting closes the dialog, so
        // that the trigger returns and the test fails instead of hanging.
        if (kinds == nullptr || name == nullptr || kinds->count() != 5) {
            ADD_FAILURE() << "the dialog has no list of file types";
            dialog->reject();
            return;
        }
        // Changing the index by code does not emit activated, which Qt sends for a user's choice
        // only, so it is emitted by hand.
        kinds->setCurrentIndex(3);
        // As a click on "Opus files" tells.
        emit kinds->activated(3);
        emit kinds->textActivated(kinds->itemText(3));
        // Read before the name is overwritten: choosing Opus has already given the suggested name
        // its extension.
        typed = name->text();
        name->setText(QStringLiteral("Tune")); // a name without an extension takes Opus's
        // QFileDialog::accept() is protected while QDialog's is public; the call is virtual and
        // still reaches the file dialog's version.
        static_cast<QDialog*>(dialog)->accept();
    });
    render.trigger();
    EXPECT_EQ(filters, (QStringList{"WAV files (*.wav *.WAV)", "FLAC files (*.flac)",
                                    "Ogg Vorbis files (*.ogg)", "Opus files (*.opus)",
                                    "MP3 files (*.mp3)"}));
    EXPECT_EQ(typed, QStringLiteral("ORVANTE.opus"));
    EXPECT_TRUE(m_prompt.told.isEmpty()) << m_prompt.told.join('\n').toStdString();
    EXPECT_EQ(filesInDir(), QStringList{QStringLiteral("Tune.opus")});
    QFile opus(path("Tune.opus"));
    ASSERT_TRUE(opus.open(QIODevice::ReadOnly));
    // Opus sound is stored in an Ogg container, whose pages begin with OggS.
    EXPECT_EQ(opus.read(4), QByteArray("OggS"));
}

TEST_F(ExportCommandsTest, NothingToWriteAsMusicXmlWhenVoiceOneIsOff) {
    m_document.setVoiceOn(1, false);
    // The fixture's notes are still in the score, so it is the switched-off voice that leaves
    // nothing to write.
    EXPECT_FALSE(m_commands.exportMusicXml(path("Tune.musicxml")));
    ASSERT_EQ(m_prompt.told.size(), 1);
    EXPECT_TRUE(m_prompt.told[0].contains(QLatin1String("voice 1 is off")))
        << m_prompt.told[0].toStdString();
    EXPECT_TRUE(filesInDir().isEmpty());
}

} // namespace
} // namespace orvante

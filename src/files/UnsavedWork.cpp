/*
 * Turns the work in progress into a byte copy that proves its own completeness, and back again. A
 * captured document becomes a plain value that writeUnsavedWork streams out while hashing the
 * bytes, closing with the hash. decodeUnsavedWork goes the other way through a chain of checks,
 * from the format line and checksum to the JSON fields and the score's line count, and gives up at
 * the first that fails. Its result goes to restoreUnsavedWork, where the order of the steps
 * matters because setting a box can change the score. The JSON keys and the score's line layout
 * must stay the same in writer and reader.
 */
#include "files/UnsavedWork.h"

#include "files/ScoreFile.h"
#include "score/ScoreDocument.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <string_view>

namespace orvante {

namespace {

constexpr QByteArrayView kFormatLine = "ORVANTE UNSAVED WORK 1";
// The format line without its number, so that decoding can tell a copy in another format from a
// file that is no copy.
constexpr QByteArrayView kFormatName = "ORVANTE UNSAVED WORK ";
constexpr QByteArrayView kChecksumName = "SHA-256 ";
constexpr qsizetype kHashHexLength = 64;
// The last line: "SHA-256 <64 hex digits>" and its line feed.
constexpr qsizetype kChecksumLineLength = kChecksumName.size() + kHashHexLength + 1;
// Columns written at a time: the pieces of a long score stay small.
constexpr int kColumnsAtATime = 2048;

// toHex gives lower-case digits, and decoding compares them byte by byte, so the writer must use
// the same case.
QByteArray hashOf(QByteArrayView bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

QJsonArray textsOf(const std::array<QString, Score::kVoices>& texts) {
    QJsonArray array;
    for (const QString& text : texts) {
        array.append(text);
    }
    return array;
}

// Reads the fields of the JSON line, noting the first that is missing or of the wrong kind.
class FieldReader {
public:
    explicit FieldReader(const QJsonObject& object) : m_object(object) {}

    QString text(const char* name) {
        const QJsonValue value = m_object.value(QLatin1String(name));
        if (!value.isString()) {
            fail(name);
            return {};
        }
        return value.toString();
    }

    std::array<QString, Score::kVoices> texts(const char* name) {
        std::array<QString, Score::kVoices> texts;
        const QJsonArray array = voiceArray(name);
        // voiceArray returns either kVoices entries or none, so the index stays inside the fixed
        // array; after a failure the loop does not run.
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (!array[i].isString()) {
                fail(name);
                return texts;
            }
            texts[static_cast<std::size_t>(i)] = array[i].toString();
        }
        return texts;
    }

    std::array<bool, Score::kVoices> switches(const char* name) {
        std::array<bool, Score::kVoices> on{};
        const QJsonArray array = voiceArray(name);
        for (qsizetype i = 0; i < array.size(); ++i) {
            if (!array[i].isBool()) {
                fail(name);
                return on;
            }
            on[static_cast<std::size_t>(i)] = array[i].toBool();
        }
        return on;
    }

    qint64 whole(const char* name) {
        const QJsonValue value = m_object.value(QLatin1String(name));
        const double number = value.toDouble(-1.0);
        // The default of -1 is itself a whole number, so the kind has to be tested too. 12.5 is
        // refused because it casts to 12, and 12.0 differs from it. Negative whole numbers pass
        // here; the caller checks the range.
        if (!value.isDouble() || number != static_cast<double>(static_cast<qint64>(number))) {
            fail(name);
            return -1;
        }
        return static_cast<qint64>(number);
    }

    const QString& missing() const { return m_missing; }

private:
    QJsonArray voiceArray(const char* name) {
        const QJsonValue value = m_object.value(QLatin1String(name));
        if (!value.isArray() || value.toArray().size() != Score::kVoices) {
            fail(name);
            return {};
        }
        return value.toArray();
    }

    void fail(const char* name) {
        // Keeps the first failing name when several fields are wrong. An empty m_missing means
        // success, so field names must not be empty.
        if (m_missing.isEmpty()) {
            m_missing = QLatin1String(name);
        }
    }

    // Held by value: decodeUnsavedWork passes a temporary, which a reference would outlive.
    QJsonObject m_object;
    QString m_missing;
};

// Lets each failed check in decodeUnsavedWork end in a single return; a null error pointer drops
// the reason.
std::optional<UnsavedWork> refuse(QString* error, const QString& why) {
    if (error != nullptr) {
        *error = why;
    }
    return std::nullopt;
}

} // namespace

// Leaves `score` empty and fills `columns`, which is how scoreFile and writeUnsavedWork know that
// the ".sng" bytes still have to be made.
UnsavedWork captureUnsavedWork(const ScoreDocument& document) {
    const Score& score = document.score();
    UnsavedWork work;
    work.noteCount = score.NoteCount();
    work.text3 = document.Text3().text();
    work.text4 = document.Text4().text();
    work.lineX = document.LineX().text();
    work.text6 = document.Text6().text();
    work.text7 = document.Text7().text();
    work.octUp1 = document.OctUp1().text();
    for (int v = 1; v <= Score::kVoices; ++v) {
        // Voices count from 1 and the arrays from 0, so voice 1 is kept in element 0.
        const auto i = static_cast<std::size_t>(v - 1);
        work.octSet[i] = document.OctSet(v).text();
        work.oct[i] = document.Oct(v).text();
        work.inst[i] = document.Inst(v).text();
        work.voiceOn[i] = document.voiceOn(v);
    }
    work.columns = score.columns();
    return work;
}

// Bytes read from a copy win over the columns. Without them the file is built anew on each call,
// so a caller should keep the result.
QByteArray UnsavedWork::scoreFile() const {
    return score.isEmpty() ? ScoreFileBytes(columns, noteCount) : score;
}

bool writeUnsavedWork(QIODevice& out, const UnsavedWork& work) {
    QJsonArray voiceOn;
    for (const bool on : work.voiceOn) {
        voiceOn.append(on);
    }
    const QJsonObject fields{
        {QStringLiteral("changed"), work.changed.toUTC().toString(Qt::ISODateWithMs)},
        {QStringLiteral("origin"), work.origin},
        {QStringLiteral("fileNameBox"), work.fileNameBox},
        {QStringLiteral("chosenShown"), work.chosenShown},
        {QStringLiteral("chosenReal"), work.chosenReal},
        {QStringLiteral("noteCount"), work.noteCount},
        {QStringLiteral("Text3"), work.text3},
        {QStringLiteral("Text4"), work.text4},
        {QStringLiteral("LineX"), work.lineX},
        {QStringLiteral("Text6"), work.text6},
        {QStringLiteral("Text7"), work.text7},
        {QStringLiteral("OctUp1"), work.octUp1},
        {QStringLiteral("OctSet"), textsOf(work.octSet)},
        {QStringLiteral("Oct"), textsOf(work.oct)},
        {QStringLiteral("Inst"), textsOf(work.inst)},
        {QStringLiteral("voiceOn"), voiceOn},
    };
    QCryptographicHash hash(QCryptographicHash::Sha256);
    bool ok = true;
    // Hashes and writes the same bytes, so the checksum cannot drift from the output. A short
    // write counts as a failure, and once ok is false nothing more goes to `out`.
    auto put = [&](QByteArrayView bytes) {
        hash.addData(bytes);
        ok = ok && out.write(bytes.data(), bytes.size()) == bytes.size();
    };
    QByteArray piece = kFormatLine.toByteArray();
    piece += '\n';
    // Compact JSON holds no raw line feed, and one inside a text is escaped. The reader relies on
    // this when it takes the first line feed as the end of the fields.
    piece += QJsonDocument(fields).toJson(QJsonDocument::Compact);
    piece += '\n';
    put(piece);
    if (!work.score.isEmpty()) {
        put(work.score);
    } else {
        // A long score goes out in pieces, so no buffer of its size is ever made.
        piece.clear();
        piece.append(kScoreHeader.data(), static_cast<qsizetype>(kScoreHeader.size()));
        piece += "\r\n";
        put(piece);
        // With noteCount 5000 the passes start at 1, 2049 and 4097. The last one names 6144 as its
        // end: the range is not clipped to noteCount here.
        for (int first = 1; first <= work.noteCount && ok; first += kColumnsAtATime) {
            piece.clear();
            appendColumnLines(piece, work.columns, first, first + kColumnsAtATime - 1);
            put(piece);
        }
        // Ends the score with the two empty lines that, with the header, make up the 3 in
        // decodeUnsavedWork's noteCount + 3.
        piece = "\r\n\r\n";
        put(piece);
    }
    // Written past put, since the hash covers just what comes before this line. After a failed
    // write it is left out, so the cut output has no checksum line and is refused when read.
    QByteArray checksum = kChecksumName.toByteArray();
    checksum += hash.result().toHex();
    checksum += '\n';
    return ok && out.write(checksum) == checksum.size();
}

QByteArray encodeUnsavedWork(const UnsavedWork& work) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    writeUnsavedWork(buffer, work);
    return buffer.data();
}

// Works on views into `bytes`, which must stay alive during the call; what is returned owns its
// data.
std::optional<UnsavedWork> decodeUnsavedWork(QByteArrayView bytes, QString* error) {
    const qsizetype formatEnd = bytes.indexOf('\n');
    const QByteArrayView format = bytes.first(formatEnd < 0 ? bytes.size() : formatEnd);
    // Without a line feed the whole input is compared. "ORVANTE UNS" and empty input are both
    // beginnings of the format line and count as cut short, while "ORVANTE UNSAVED WORK 2" with
    // its line feed is reported below as another format.
    if (formatEnd < 0 && kFormatLine.startsWith(format)) {
        return refuse(error, QStringLiteral("it is cut short"));
    }
    if (format != kFormatLine) {
        return refuse(error, format.startsWith(kFormatName)
                                 ? QStringLiteral("it was written in another format (%1)")
                                       .arg(QString::fromLatin1(format.toByteArray()))
                                 : QStringLiteral("it is not a copy of unsaved work"));
    }
    // A copy is whole when its last line holds the checksum of everything before it.
    if (bytes.size() < formatEnd + 1 + kChecksumLineLength ||
        !bytes.last(kChecksumLineLength).startsWith(kChecksumName) || !bytes.endsWith('\n')) {
        return refuse(error, QStringLiteral("it is cut short (no checksum at its end)"));
    }
    // The size check above keeps the slices in range: at least the format line and its line feed
    // remain in `content`, so slicing after them is valid even when nothing follows.
    const QByteArrayView content = bytes.first(bytes.size() - kChecksumLineLength);
    // The last line is 8 + 64 + 1 = 73 bytes; this takes the 64 digits between the name and the
    // line feed.
    if (bytes.last(kChecksumLineLength).sliced(kChecksumName.size(), kHashHexLength) !=
        hashOf(content)) {
        return refuse(error, QStringLiteral("it is damaged (its checksum does not match)"));
    }
    const QByteArrayView hashed = content.sliced(formatEnd + 1);
    const qsizetype fieldsEnd = hashed.indexOf('\n');
    if (fieldsEnd < 0) {
        return refuse(error, QStringLiteral("it is cut short"));
    }
    QJsonParseError parse{};
    const QJsonDocument json =
        QJsonDocument::fromJson(hashed.first(fieldsEnd).toByteArray(), &parse);
    if (!json.isObject()) {
        return refuse(error,
                      QStringLiteral("its settings cannot be read (%1)").arg(parse.errorString()));
    }

    // The fields are read in one go and checked once afterwards. A failed read yields an empty or
    // default value, which is dropped together with `work`.
    FieldReader fields(json.object());
    UnsavedWork work;
    const QString changed = fields.text("changed");
    work.changed = QDateTime::fromString(changed, Qt::ISODateWithMs);
    work.origin = fields.text("origin");
    work.fileNameBox = fields.text("fileNameBox");
    work.chosenShown = fields.text("chosenShown");
    work.chosenReal = fields.text("chosenReal");
    // Stays 64 bits wide until it has been compared with the number of lines present, so a huge
    // value is refused instead of being cut down to an int that might match.
    const qint64 noteCount = fields.whole("noteCount");
    work.text3 = fields.text("Text3");
    work.text4 = fields.text("Text4");
    work.lineX = fields.text("LineX");
    work.text6 = fields.text("Text6");
    work.text7 = fields.text("Text7");
    work.octUp1 = fields.text("OctUp1");
    work.octSet = fields.texts("OctSet");
    work.oct = fields.texts("Oct");
    work.inst = fields.texts("Inst");
    work.voiceOn = fields.switches("voiceOn");
    if (!fields.missing().isEmpty()) {
        return refuse(
            error, QStringLiteral("its setting \"%1\" is missing or wrong").arg(fields.missing()));
    }
    if (!work.changed.isValid()) {
        return refuse(error, QStringLiteral("its time of the last change is wrong"));
    }

    const QByteArrayView score = hashed.sliced(fieldsEnd + 1);
    // Header, one line per column, two empty lines; never shorter than the score of a start.
    const std::string_view scoreText(score.data(), static_cast<std::size_t>(score.size()));
    // A noteCount of 3000 needs 3003 lines. A count below kInitialNoteCount is refused even if the
    // lines agree with it.
    if (noteCount < Score::kInitialNoteCount || !scoreText.starts_with(kScoreHeader) ||
        countScoreLines(scoreText) != noteCount + 3) {
        return refuse(error, QStringLiteral("its score does not have the columns it names"));
    }
    work.noteCount = static_cast<int>(noteCount);
    // A copy of its own, since the view points into the caller's bytes. `columns` stays empty, and
    // scoreFile returns these bytes.
    work.score = score.toByteArray();
    return work;
}

void restoreUnsavedWork(ScoreDocument& document, const UnsavedWork& work) {
    Score& score = document.score();
    // Lives until the function returns, so it spans the score changes made below, those of the box
    // handlers included.
    Score::UpdateBatch batch(score);
    // The voices first: their boxes' handlers set the octave bases and send the instruments.
    for (int v = 1; v <= Score::kVoices; ++v) {
        const auto i = static_cast<std::size_t>(v - 1);
        document.OctSet(v).setText(work.octSet[i]);
        document.Oct(v).setText(work.oct[i]);
        document.Inst(v).setText(work.inst[i]);
        document.setVoiceOn(v, work.voiceOn[i]);
    }
    document.OctUp1().setText(work.octUp1);
    document.Text6().setText(work.text6);
    // The beat reset box writes beats when it changes: before the score's own beats come back.
    document.Text7().setText(work.text7);
    // Makes room before the notes are parsed: a score of 2000 columns gets 3000 more for a work of
    // 5000. A longer score keeps its length, which is why NoteMax shows the score's own count and
    // not the work's.
    if (score.NoteCount() < work.noteCount) {
        score.AddColumns(work.noteCount - score.NoteCount());
    }
    document.NoteMax().setText(QString::number(score.NoteCount()));
    // Clears what the document held, so old notes do not mix with the parsed ones.
    score.ClearAllNotes();
    // Kept in a local because the string_view passed to the parser points into it.
    const QByteArray file = work.scoreFile();
    ParseScoreLines(score,
                    std::string_view(file.constData(), static_cast<std::size_t>(file.size())));
    // Pitches follow from the heads and the octaves, so this has to wait until both the boxes and
    // the notes are back.
    for (int v = 1; v <= Score::kVoices; ++v) {
        score.RebuildPitches(v);
    }
    document.Text3().setText(work.text3);
    document.Text4().setText(work.text4);
    document.LineX().setText(work.lineX);
}

} // namespace orvante

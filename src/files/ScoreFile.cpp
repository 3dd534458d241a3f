#include "files/ScoreFile.h"

#include "editing/ScoreLength.h"
#include "files/ScoreFileReader.h"
#include "score/NumberRules.h"
#include "score/PitchGrid.h"
#include "score/Score.h"
#include "score/ScoreDocument.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace orvante {

namespace {

constexpr int kFields = 8;
constexpr qint64 kMaxSelectionColumn = 999;

// Splits a file's text into lines the way the loader reads them: CR LF, LF or CR end a line; a
// last line without an ending counts when it is not empty.
class LineReader {
public:
    explicit LineReader(std::string_view text)
        : m_text(text), m_nextLf(find('\n')), m_nextCr(find('\r')) {}

    bool next(std::string_view& line) {
        const std::size_t n = m_text.size();
        if (m_pos >= n) {
            return false;
        }
        // The next LF and the next CR are each looked up once and kept until passed, so a file
        // of one kind of line end is still read in one sweep.
        if (m_nextLf < m_pos) {
            m_nextLf = find('\n');
        }
        if (m_nextCr < m_pos) {
            m_nextCr = find('\r');
        }
        const std::size_t end = std::min(m_nextLf, m_nextCr);
        line = m_text.substr(m_pos, end - m_pos);
        if (end < n && m_text[end] == '\r' && end + 1 < n && m_text[end + 1] == '\n') {
            m_pos = end + 2;
        } else {
            m_pos = end + 1;
        }
        return true;
    }

private:
    std::size_t find(char c) const {
        if (m_pos >= m_text.size()) {
            return m_text.size();
        }
        const void* hit = std::memchr(m_text.data() + m_pos, c, m_text.size() - m_pos);
        return hit == nullptr
                   ? m_text.size()
                   : static_cast<std::size_t>(static_cast<const char*>(hit) - m_text.data());
    }

    std::string_view m_text;
    std::size_t m_pos = 0;
    std::size_t m_nextLf;
    std::size_t m_nextCr;
};

// Remembers the text of the last number written, since a column's beat fields usually repeat.
class NumberTextCache {
public:
    const QString& text(double value) {
        if (!m_valid || value != m_value) {
            m_value = value;
            m_text = numberText(value);
            m_valid = true;
        }
        return m_text;
    }

private:
    bool m_valid = false;
    double m_value = 0.0;
    QString m_text;
};

// Field n (1..8) is the text between comma n - 1 and comma n. A field whose comma is missing runs
// to the end of the line; the fields after it do not exist.
struct LineFields {
    std::array<double, kFields> value{};
    int count = 0;
};

LineFields splitFields(std::string_view line) {
    LineFields fields;
    std::size_t start = 0;
    while (fields.count < kFields) {
        const std::size_t comma = line.find(',', start);
        const std::size_t end = comma == std::string_view::npos ? line.size() : comma;
        fields.value[static_cast<std::size_t>(fields.count)] =
            readNumber(line.substr(start, end - start));
        ++fields.count;
        if (comma == std::string_view::npos) {
            break;
        }
        start = comma + 1;
    }
    return fields;
}

void applyLine(Score& score, int column, std::string_view line, NumberTextCache& cache) {
    const LineFields fields = splitFields(line);
    for (int v = 1; v <= Score::kVoices; ++v) {
        const int beatField = 2 * v; // 1-based
        if (beatField <= fields.count) {
            score.setBeatText(v, column,
                              cache.text(fields.value[static_cast<std::size_t>(beatField - 1)]));
        }
    }
    for (int v = 1; v <= Score::kVoices; ++v) {
        const int rowField = 2 * v - 1;
        if (rowField > fields.count) {
            continue;
        }
        const double row = fields.value[static_cast<std::size_t>(rowField - 1)];
        if (row < PitchGrid::kFirstRow) {
            score.setHeadTop(v, column, PitchGrid::kRestTop);
            continue;
        }
        const double top = roundHalfEven(PitchGrid::kRowHeight * row - PitchGrid::kHeadHalf);
        if (top > static_cast<double>(std::numeric_limits<int>::max())) {
            continue; // no head can stand that far below the staff: the step is skipped
        }
        score.setHeadTop(v, column, static_cast<int>(top));
    }
}

void appendNumber(std::string& out, double value) {
    out += numberText(value).toStdString();
}

// Eight fields, each followed by a comma: row and beat of voices 1..4. When every voice rests the
// rows are written as 0, otherwise each as its row (a rest as -3).
void appendBytes(std::string& out, const char* data, std::size_t size) {
    out.append(data, size);
}
void appendBytes(QByteArray& out, const char* data, std::size_t size) {
    out.append(data, static_cast<qsizetype>(size));
}

template <typename Out>
void appendColumnLine(Out& out, const std::array<int, Score::kVoices>& rows,
                      const std::string& beat) {
    const bool allRest = std::all_of(rows.begin(), rows.end(), PitchGrid::isRestRow);
    for (int row : rows) {
        if (allRest) {
            out += '0';
        } else {
            char digits[16];
            const auto result = std::to_chars(digits, digits + sizeof digits, row);
            appendBytes(out, digits, static_cast<std::size_t>(result.ptr - digits));
        }
        out += ',';
        appendBytes(out, beat.data(), beat.size());
        out += ',';
    }
}

void appendColumnLine(std::string& out, const Score& score, int column, const std::string& beat) {
    std::array<int, Score::kVoices> rows{};
    for (int v = 1; v <= Score::kVoices; ++v) {
        rows[static_cast<std::size_t>(v - 1)] = score.rowOf(v, column);
    }
    appendColumnLine(out, rows, beat);
}

QString trimSpaces(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ') {
        ++begin;
    }
    while (end > begin && text[end - 1] == u' ') {
        --end;
    }
    return text.mid(begin, end - begin);
}

} // namespace

QString BuildColumnLine(const Score& score, int column) {
    std::string line;
    std::string beatField;
    appendNumber(beatField, readNumber(score.beatText(column)));
    appendColumnLine(line, score, column, beatField);
    return QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
}

QStringList BuildScoreLines(const Score& score, double lastColumn) {
    QStringList lines;
    lines << QString::fromLatin1(kScoreHeader.data(), static_cast<qsizetype>(kScoreHeader.size()));
    const double last = std::min(std::floor(lastColumn), static_cast<double>(score.NoteCount()));
    if (last < 1) {
        return lines;
    }
    const int count = static_cast<int>(last);
    lines.reserve(count + 1);
    QString lastBeatText;
    std::string beatField;
    bool haveBeat = false;
    std::string line;
    for (int c = 1; c <= count; ++c) {
        const QString& text = score.beatText(c);
        if (!haveBeat || text != lastBeatText) {
            lastBeatText = text;
            beatField.clear();
            appendNumber(beatField, readNumber(text));
            haveBeat = true;
        }
        line.clear();
        appendColumnLine(line, score, c, beatField);
        lines << QString::fromLatin1(line.data(), static_cast<qsizetype>(line.size()));
    }
    return lines;
}

QStringList BuildScoreLines(const ScoreDocument& document) {
    return BuildScoreLines(document.score(), document.Text4().number());
}

QByteArray ScoreFileBytes(const Score::Columns& columns, int lastColumn) {
    const int count = std::clamp(lastColumn, 0, columns.noteCount());
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(kScoreHeader.size()) + 24 * qsizetype{count} + 6);
    bytes.append(kScoreHeader.data(), static_cast<qsizetype>(kScoreHeader.size()));
    bytes += "\r\n";
    appendColumnLines(bytes, columns, 1, count);
    bytes += "\r\n\r\n";
    return bytes;
}

void appendColumnLines(QByteArray& bytes, const Score::Columns& columns, int first, int last) {
    first = std::max(first, 1);
    last = std::min(last, columns.noteCount());
    const QString* lastBeatText = nullptr;
    std::string beatField;
    std::array<int, Score::kVoices> rows{};
    for (int c = first; c <= last; ++c) {
        const QString& text = columns.beats[static_cast<std::size_t>(c)];
        if (lastBeatText == nullptr || text != *lastBeatText) {
            lastBeatText = &text;
            beatField.clear();
            appendNumber(beatField, readNumber(text));
        }
        for (std::size_t v = 0; v < rows.size(); ++v) {
            rows[v] = PitchGrid::RowOfHead(columns.heads[v][static_cast<std::size_t>(c)]);
        }
        appendColumnLine(bytes, rows, beatField);
        bytes += "\r\n";
    }
}

QByteArray ScoreFileBytes(const QStringList& lines) {
    QByteArray bytes;
    qsizetype size = 4;
    for (const QString& line : lines) {
        size += line.size() + 2;
    }
    bytes.reserve(size);
    for (const QString& line : lines) {
        bytes += line.toLatin1();
        bytes += "\r\n";
    }
    bytes += "\r\n\r\n";
    return bytes;
}

bool isScoreFileName(const QString& fileName) {
    const QString name = trimSpaces(fileName);
    return name.endsWith(QStringLiteral(".sng"), Qt::CaseSensitive) ||
           name.endsWith(QStringLiteral(".SNG"), Qt::CaseSensitive);
}

qint64 countScoreLines(std::string_view text) {
    qint64 count = 0;
    LineReader reader(text);
    std::string_view line;
    while (reader.next(line)) {
        ++count;
    }
    return count;
}

void ParseScoreLines(Score& score, std::string_view text) {
    const qint64 lineCount = countScoreLines(text);
    if (lineCount == 0) {
        return;
    }
    // Of the last three lines, the blank ones are dropped; the others keep their order.
    const qint64 tailStart = std::max<qint64>(lineCount - 3, 0);
    Score::UpdateBatch batch(score);
    NumberTextCache cache;
    LineReader reader(text);
    std::string_view line;
    qint64 item = 0; // item 0 is the header, never examined
    for (qint64 i = 0; reader.next(line); ++i) {
        if (i >= tailStart && isBlank(line)) {
            continue;
        }
        const qint64 column = item++;
        if (column == 0) {
            continue;
        }
        if (column > score.NoteCount()) {
            break;
        }
        applyLine(score, static_cast<int>(column), line, cache);
    }
}

ScoreLoadResult loadScoreFromBytes(ScoreDocument& document, const char* data, std::size_t size) {
    const std::string_view text =
        data != nullptr ? std::string_view(data, size) : std::string_view();
    const qint64 lineCount = countScoreLines(text);
    Score& score = document.score();
    Score::UpdateBatch batch(score);

    document.Text3().setText(QStringLiteral("0"));
    // The selection box holds at most 999; L + 1 beyond that would be reset to "0" by its check,
    // and the next save would then write no column at all. The last column it can hold is used.
    document.Text4().setText(QString::number(std::min<qint64>(lineCount + 1, kMaxSelectionColumn)));
    if (score.NoteCount() < lineCount + 1) {
        document.LineX().setText(QString::number(lineCount + 1 - score.NoteCount()));
        AddColumns(document);
    }
    score.ClearAllNotes();
    ParseScoreLines(score, text);
    return ScoreLoadResult::Loaded;
}

ScoreLoadResult LoadScoreFile(ScoreDocument& document, const QString& fileName) {
    if (!isScoreFileName(fileName)) {
        return ScoreLoadResult::NotScoreFileName;
    }
    return loadScoreFileAt(document, trimSpaces(fileName));
}

} // namespace orvante

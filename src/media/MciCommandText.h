#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace orvante {

// One word of a media-control command. Double quotes group text with spaces into one word
// ("" inside quotes stands for one "); a word with any quoted part is never a keyword.
struct MciWord {
    QString text;
    bool quoted = false;
    qsizetype bang = -1; // index in text of the first '!' outside quotes, -1 when none

    // True when the word is the given keyword (case-insensitive) and not quoted.
    bool is(const char* keyword) const;
};

// Splits a command into words; nullopt when a quote is left open.
std::optional<QList<MciWord>> SplitMciCommand(const QString& command);

} // namespace orvante

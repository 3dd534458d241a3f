/*
 * Splits a media command into words in one pass, noting for each whether it had quotes and where
 * its first unquoted '!' stands. An empty command gives an empty list, not nullopt.
 */
#include "media/MciCommandText.h"

namespace orvante {

bool MciWord::is(const char* keyword) const {
    return !quoted && text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0;
}

std::optional<QList<MciWord>> SplitMciCommand(const QString& command) {
    QList<MciWord> words;
    const qsizetype n = command.size();
    qsizetype i = 0;
    while (true) {
        while (i < n && command[i].isSpace())
            ++i;
        if (i >= n)
            break;
        MciWord word;
        // Quoted and plain pieces that touch form one word: "a b"!x becomes the text a b!x with
        // quoted set and bang 3.
        while (i < n && !command[i].isSpace()) {
            if (command[i] != QLatin1Char('"')) {
                if (command[i] == QLatin1Char('!') && word.bang < 0)
                    word.bang = word.text.size();
                word.text.append(command[i++]);
                continue;
            }
            word.quoted = true;
            ++i;
            while (true) {
                if (i >= n)
                    return std::nullopt;
                if (command[i] == QLatin1Char('"')) {
                    // A doubled quote is tested before the closing one, since both start with the
                    // same character. An empty pair still yields a word, with empty text and
                    // quoted set.
                    if (i + 1 < n && command[i + 1] == QLatin1Char('"')) {
                        word.text.append(QLatin1Char('"'));
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                word.text.append(command[i++]);
            }
        }
        words.append(word);
    }
    return words;
}

} // namespace orvante

// Feeds arbitrary text to the media-control command parser. Splitting must never crash, and a
// file name quoted by the players must always come back as exactly one quoted word holding the
// name, whatever characters the name contains.
#include "media/MciCommandText.h"
#include "media/MediaPlayer.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace orvante;
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // Any command text: split it, and read a reply number from it.
    (void)SplitMciCommand(text);
    (void)MediaReplyNumber(text);

    // The same text as a file name inside an open command.
    const QString command = QStringLiteral("open waveaudio!") + QuoteMediaName(text) +
                            QStringLiteral(" alias sound");
    const auto words = SplitMciCommand(command);
    if (!words || words->size() != 4) {
        std::fprintf(stderr, "quoted name split into %lld words\n",
                     words ? static_cast<long long>(words->size()) : -1LL);
        std::abort();
    }
    const MciWord& element = words->at(1);
    if (element.bang < 0 || element.text.mid(element.bang + 1) != text || !element.quoted)
        std::abort();
    if (!words->at(2).is("alias") || words->at(3).text != QStringLiteral("sound"))
        std::abort();
    return 0;
}

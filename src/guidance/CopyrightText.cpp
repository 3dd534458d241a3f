#include "guidance/CopyrightText.h"

#include "guidance/TextLines.h"

namespace orvante {

// Name, version and year are also written out in BuildCopyrightText, so a change to them has to be
// made in both functions.
QString CopyrightLine() {
    return QStringLiteral("ORVANTE V 1.1  Copyright (C) 2026 The ORVANTE developers. "
                          "Licence: see Help > Copyright.");
}

QString BuildCopyrightText() {
    // A paragraph is one list item: the compiler joins its neighbouring literals, so a missing
    // space at the end of a piece would run two words together.
    return joinTextLines({
        QStringLiteral("ORVANTE  Recording Studio  V 1.1"),
        QString(),
        QStringLiteral("Copyright (C) 2026 The ORVANTE developers"),
        QString(),
        dividingLine(),
        QStringLiteral("LICENCE"),
        dividingLine(),
        QString(),
        QStringLiteral("Anyone who obtains a copy of ORVANTE may use it, copy it, change it, merge "
                       "it into other work, publish it, pass it on, license it further and sell "
                       "copies of it, in source or compiled form, without charge and without "
                       "asking, on one condition: the copyright line above and this licence "
                       "must go with every copy and with every substantial part of the "
                       "program."),
        QString(),
        QStringLiteral("ORVANTE comes as it is, with no promise of any kind, stated or implied: "
                       "not that it works, not that it suits any purpose or is fit for sale, "
                       "and not that it infringes nothing. Its authors and copyright holders "
                       "are not liable for any claim, damage or other loss, whether under a "
                       "contract, a tort or anything else, that arises from the program, from "
                       "its use or from any other dealing in it."),
        QString(),
        dividingLine(),
        QStringLiteral("OTHER SOFTWARE"),
        dividingLine(),
        QString(),
        QStringLiteral(
            "ORVANTE is built on the Qt toolkit, FluidSynth, JACK, ALSA, SDL2, libsndfile, "
            "libsoxr and libcdio, and plays its notes with a General MIDI SoundFont "
            "installed on your system. Each of these is the work of its own authors "
            "and comes under its own licence, which this licence does not change."),
    });
}

} // namespace orvante

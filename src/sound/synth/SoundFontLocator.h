#pragma once

#include <QString>
#include <QStringList>

namespace orvante {

// The General MIDI SoundFonts looked for, best first: ORVANTE_SOUNDFONT when set, then the
// system's FluidR3_GM.sf2 and TimGM6mb.sf2.
QStringList SoundFontCandidates();
// The first candidate that exists as a readable file; empty when none does.
QString FindSoundFont(const QStringList& candidates = SoundFontCandidates());

} // namespace orvante

#pragma once

namespace orvante {

// Whether a PulseAudio (or PipeWire-Pulse) server is worth trying: one is named or its socket is
// where clients look, and no other kind of sound driver was chosen explicitly. Cheap: it asks
// nobody.
bool PulseServerMayExist();

} // namespace orvante

#pragma once

#include "midi/MidiOut.h"
#include "sound/SoundSystem.h"
#include "sound/engine/AudioEngine.h"

#include <memory>
#include <vector>

namespace orvante::test {

// One offline sound system per test program (loading a SoundFont takes a moment); each test
// starts from silence through reset().
SoundSystem& OfflineSound();

// Silences everything, closes every media device, resets the synthesizer's channels and
// renders a little so that no tail reaches the next test.
void ResetSound(SoundSystem& sound);

// Renders seconds of sound offline.
std::vector<float> RenderSeconds(SoundSystem& sound, double seconds);

} // namespace orvante::test

#pragma once

// Sound clips made in code: small deterministic generators (decaying noise bursts through a
// low-pass filter, decaying and gliding sines, swelling filtered noise, harmonic loops) that
// give mono PCM for the playback device. A clip name picks the kind (synthSoundFor) and, by its
// hash, a small variation of pitch and noise, so "footstep_1" and "footstep_2" differ while
// each name always gives the same samples.

#include "engine/audio/synth_sound.h"

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

struct SynthClip {
    std::vector<float> samples; // mono, in [-1, 1]
    int sampleRate = 0;         // samples per second
    bool loops = false;         // made to repeat seamlessly (its length holds whole cycles)
};

// `variant` 0 is the plain sound; other values shift its pitch by up to +-6 % and reseed its
// noise. `sampleRate` [Limit: >= 8000].
SynthClip synthesiseClip(SynthSound sound, uint32_t variant, int sampleRate);
SynthClip synthesiseClip(std::string_view clipName, int sampleRate);

} // namespace engine

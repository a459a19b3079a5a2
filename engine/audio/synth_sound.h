#pragma once

// The kinds of sound the game synthesises at start (it ships no recordings), and which kind a
// clip name plays. The names the content uses are listed; any other name is matched by the
// words it contains ("big_explosion" is an explosion), and a name matching nothing plays an
// impact, a short neutral knock.

#include <span>
#include <string_view>

namespace engine {

enum class SynthSound {
    PistolShot,
    RifleShot,
    ShotgunShot,
    HeavyShot, // rocket launch, tank cannon
    LaserShot,
    Explosion,
    Footstep,
    ReloadClick,
    Impact, // hits; also the fallback
    UiClick,
    Whoosh, // a roll, a melee swing
    DoorSlide,
    EngineIdle, // loops
    EngineRunning,
};

const char* toString(SynthSound sound);

SynthSound synthSoundFor(std::string_view clipName);
// The clip names the shipped content uses, each listed with its kind.
std::span<const std::string_view> contentClipNames();

} // namespace engine

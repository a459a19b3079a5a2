/*
 * Maps clip names to kinds of synthesised sound, and kinds to readable labels. synthSoundFor first
 * looks for the exact name among the shipped clips, then searches a lower-cased copy of it for the
 * first listed word it contains, and otherwise settles on Impact. The tables and the name list are
 * compile-time constants, so lookups need no set-up and share no mutable state.
 */
#include "engine/audio/synth_sound.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>

namespace engine {

namespace {

using Named = std::pair<std::string_view, SynthSound>;

// The clip names of the shipped content.
constexpr std::array kContentClips{
    Named{"pistol_shot", SynthSound::PistolShot},       Named{"rifle_shot", SynthSound::RifleShot},
    Named{"rifle_shot_1", SynthSound::RifleShot},       Named{"rifle_shot_2", SynthSound::RifleShot},
    Named{"fan_gun_shot", SynthSound::ShotgunShot},     Named{"rocket_launch", SynthSound::HeavyShot},
    Named{"cannon_shot", SynthSound::HeavyShot},        Named{"laser_shot", SynthSound::LaserShot},
    Named{"machete_swing", SynthSound::Whoosh},         Named{"roll", SynthSound::Whoosh},
    Named{"footstep_1", SynthSound::Footstep},          Named{"footstep_2", SynthSound::Footstep},
    Named{"footstep_3", SynthSound::Footstep},          Named{"pistol_reload", SynthSound::ReloadClick},
    Named{"rifle_reload", SynthSound::ReloadClick},     Named{"fan_gun_reload", SynthSound::ReloadClick},
    Named{"laser_reload", SynthSound::ReloadClick},     Named{"rocket_reload", SynthSound::ReloadClick},
    Named{"door_slide", SynthSound::DoorSlide},         Named{"engine_idle", SynthSound::EngineIdle},
    Named{"engine_running", SynthSound::EngineRunning},
};

// Other names, by a word they contain; the first match wins, so the more specific words come
// first ("rifle_reload" is a reload, "engine_idle" an idle engine, "shotgun" not a pistol).
constexpr std::array kWordPatterns{
    Named{"explo", SynthSound::Explosion},     Named{"blast", SynthSound::Explosion},
    Named{"idle", SynthSound::EngineIdle},     Named{"engine", SynthSound::EngineRunning},
    Named{"motor", SynthSound::EngineRunning}, Named{"reload", SynthSound::ReloadClick},
    Named{"step", SynthSound::Footstep},       Named{"foot", SynthSound::Footstep},
    Named{"ui_", SynthSound::UiClick},         Named{"button", SynthSound::UiClick},
    Named{"menu", SynthSound::UiClick},        Named{"click", SynthSound::UiClick},
    Named{"shotgun", SynthSound::ShotgunShot}, Named{"fan", SynthSound::ShotgunShot},
    Named{"rocket", SynthSound::HeavyShot},    Named{"cannon", SynthSound::HeavyShot},
    Named{"launch", SynthSound::HeavyShot},    Named{"laser", SynthSound::LaserShot},
    Named{"beam", SynthSound::LaserShot},      Named{"rifle", SynthSound::RifleShot},
    Named{"turret", SynthSound::RifleShot},    Named{"machine", SynthSound::RifleShot},
    Named{"pistol", SynthSound::PistolShot},   Named{"shot", SynthSound::PistolShot},
    Named{"shoot", SynthSound::PistolShot},    Named{"gun", SynthSound::PistolShot},
    Named{"swing", SynthSound::Whoosh},        Named{"roll", SynthSound::Whoosh},
    Named{"whoosh", SynthSound::Whoosh},       Named{"door", SynthSound::DoorSlide},
    Named{"slide", SynthSound::DoorSlide},
};

// Built from kContentClips, so a clip added there shows up in this list without a second edit. It
// has static storage, which lets contentClipNames return a view of it.
constexpr auto kContentClipNames = [] {
    std::array<std::string_view, kContentClips.size()> names{};
    for (size_t i = 0; i < names.size(); ++i)
        names[i] = kContentClips[i].first;
    return names;
}();

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, and a plain char can be negative for bytes above 127.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

} // namespace

// Returns string literals, so the pointers stay valid for the whole run and must not be freed. The
// switch has no default label, which lets compilers warn when a new enumerator lacks a case.
const char* toString(SynthSound sound) {
    switch (sound) {
    case SynthSound::PistolShot:
        return "pistol shot";
    case SynthSound::RifleShot:
        return "rifle shot";
    case SynthSound::ShotgunShot:
        return "shotgun shot";
    case SynthSound::HeavyShot:
        return "heavy shot";
    case SynthSound::LaserShot:
        return "laser shot";
    case SynthSound::Explosion:
        return "explosion";
    case SynthSound::Footstep:
        return "footstep";
    case SynthSound::ReloadClick:
        return "reload click";
    case SynthSound::Impact:
        return "impact";
    case SynthSound::UiClick:
        return "ui click";
    case SynthSound::Whoosh:
        return "whoosh";
    case SynthSound::DoorSlide:
        return "door slide";
    case SynthSound::EngineIdle:
        return "engine idle";
    case SynthSound::EngineRunning:
        return "engine running";
    }
    // Reached only by a value outside the cases above; it gives the label of the kind that
    // synthSoundFor falls back to.
    return "impact";
}

// The names come in the order of kContentClips, and the span may be kept, as its data lives as
// long as the program.
std::span<const std::string_view> contentClipNames() {
    return kContentClipNames;
}

SynthSound synthSoundFor(std::string_view clipName) {
    for (const auto& [name, sound] : kContentClips) {
        // This comparison is case-sensitive: "Rifle_Shot" misses here and is resolved by the word
        // "rifle" below.
        if (name == clipName) return sound;
    }
    const std::string lower = lowerCase(clipName);
    // The order of the table decides, not the position in the name: "Turret_Reload" contains both
    // "turret" and "reload", and gives ReloadClick because "reload" is listed earlier. Words also
    // match inside longer ones, so "infantry_shot" hits "fan" and gives ShotgunShot before "shot"
    // is tried. Check short new words for such hits.
    for (const auto& [word, sound] : kWordPatterns) {
        if (lower.find(word) != std::string::npos) return sound;
    }
    // An empty name ends here as well, since it contains none of the words.
    return SynthSound::Impact;
}

} // namespace engine

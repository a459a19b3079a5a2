/*
 * Checks how clip names are turned into synthesised sounds. The first two tests pair names with
 * the sound that synthSoundFor must return, for names used by the content and for names recognised
 * by the words in them. The last test walks the content folder, gathers the names held by sound
 * fields and requires each to be listed in contentClipNames, so new content with an unlisted name
 * fails here.
 */
#include "engine/audio/synth_sound.h"
#include "support/test_world.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>
#include <string>

using engine::SynthSound;

namespace {

struct NamedSound {
    const char* clip;
    SynthSound sound;
};

TEST(SynthSoundTest, ContentClipNamesPlayTheirWeaponsAndActions) {
    const NamedSound cases[] = {
        {"pistol_shot", SynthSound::PistolShot},
        {"rifle_shot_1", SynthSound::RifleShot},
        {"rifle_shot", SynthSound::RifleShot},
        {"fan_gun_shot", SynthSound::ShotgunShot},
        {"rocket_launch", SynthSound::HeavyShot},
        {"cannon_shot", SynthSound::HeavyShot},
        {"laser_shot", SynthSound::LaserShot},
        {"machete_swing", SynthSound::Whoosh},
        {"roll", SynthSound::Whoosh},
        {"footstep_3", SynthSound::Footstep},
        {"rifle_reload", SynthSound::ReloadClick},
        {"rocket_reload", SynthSound::ReloadClick},
        {"door_slide", SynthSound::DoorSlide},
        {"engine_idle", SynthSound::EngineIdle},
        {"engine_running", SynthSound::EngineRunning},
    };
    for (const NamedSound& c : cases)
        EXPECT_EQ(engine::synthSoundFor(c.clip), c.sound) << c.clip;
}

TEST(SynthSoundTest, OtherNamesGoByTheWordsTheyContain) {
    // Several names hold two telling words, and the table fixes which one wins: "shotgun_reload"
    // is a reload, not a shot, and "truck_engine_idle" is the idle sound, not the running one.
    // Case does not matter, as "Big_Explosion_02" shows. "quit_game" contains the letters "ui" but
    // is no click, so matching goes by whole words.
    const NamedSound cases[] = {
        {"Big_Explosion_02", SynthSound::Explosion},
        {"rocket_blast", SynthSound::Explosion},
        {"truck_engine", SynthSound::EngineRunning},
        {"truck_engine_idle", SynthSound::EngineIdle},
        {"shotgun_reload", SynthSound::ReloadClick},
        {"shotgun_fire", SynthSound::ShotgunShot},
        {"step_gravel", SynthSound::Footstep},
        {"ui_confirm", SynthSound::UiClick},
        {"menu_back", SynthSound::UiClick},
        {"turret_burst", SynthSound::RifleShot},
        {"smg_shot", SynthSound::PistolShot},
        {"bullet_hit_metal", SynthSound::Impact},
        {"", SynthSound::Impact},
        {"quit_game", SynthSound::Impact},
    };
    for (const NamedSound& c : cases)
        EXPECT_EQ(engine::synthSoundFor(c.clip), c.sound) << '"' << c.clip << '"';
}

// The content's sound fields, by key: a name missing from the table would be matched by its
// words only, which may not be what the designer meant.
void collectClipNames(const nlohmann::json& value, std::set<std::string>& names) {
    // Keys match exactly, including case. A sound field with a new key is not collected until it
    // is added here. Being static, the set is built once and not on each recursive call.
    static const std::set<std::string> kSoundKeys = {
        "ShootSFX", "ReloadSFX", "ShootEmptySFX", "DoorSlideSFX", "Footsteps", "engineIdle", "engineRunning"};
    if (value.is_object()) {
        for (const auto& [key, field] : value.items()) {
            if (kSoundKeys.contains(key)) {
                if (field.is_string()) names.insert(field.get<std::string>());
                if (field.is_array()) {
                    for (const auto& item : field)
                        if (item.is_string()) names.insert(item.get<std::string>());
                }
            }
            // The search goes on below a matched field as well, so sound keys nested deeper are
            // still found; for a plain string the call does nothing.
            collectClipNames(field, names);
        }
    } else if (value.is_array()) {
        for (const auto& item : value)
            collectClipNames(item, names);
    }
}

TEST(SynthSoundTest, EveryClipNameOfTheContentIsInTheTable) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(test::contentDir())) {
        if (entry.path().extension() != ".json") continue;
        std::ifstream file(entry.path());
        // With exceptions turned off, a file that does not parse gives a discarded value, which is
        // neither object nor array and so adds no names.
        collectClipNames(nlohmann::json::parse(file, nullptr, false), names);
    }
    names.erase("");
    // Without this, a wrong folder or renamed keys would leave nothing to compare and the test
    // would pass without checking anything.
    ASSERT_FALSE(names.empty()) << "no sound fields found under " << test::contentDir();
    const auto table = engine::contentClipNames();
    for (const std::string& name : names)
        EXPECT_NE(std::find(table.begin(), table.end(), name), table.end()) << name << " is not in the table";
}

} // namespace

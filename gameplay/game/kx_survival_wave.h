#pragma once

// One wave of a survival match: which enemies it spawns, how many, and how far apart.

#include "engine/core/math.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/object_ref.h"

#include <string>
#include <vector>

namespace kx {

struct KxSurvivalWave {
    static constexpr const char* kTypeName = "KxSurvivalWave";
    static void describeFields(engine::TypeBuilder<KxSurvivalWave, KxSurvivalWave>& t);

    // Each spawn takes one of these at random, with equal chance.
    std::vector<engine::TemplateRef> Enemies;
    int enemiesCount = 10; // spawned in this wave; the wave ends when that many have died
    // Seconds: minimum (x) and maximum (y) of the spawn interval, drawn once per wave.
    engine::Vec2 timeBetweenSpawn{0.0f, 3.0f};

    // Whether the wave can be played; otherwise `field` and `reason` name the fault.
    bool check(std::string& field, std::string& reason) const;
};

} // namespace kx

/*
 * Registers a wave's fields and checks them in turn, stopping at the first fault so that field and
 * reason describe that one alone.
 */
#include "gameplay/game/kx_survival_wave.h"

namespace kx {

using namespace engine;

void KxSurvivalWave::describeFields(TypeBuilder<KxSurvivalWave, KxSurvivalWave>& t) {
    using W = KxSurvivalWave;
    t.field("Enemies", &W::Enemies);
    t.field("enemiesCount", &W::enemiesCount, engine::atLeast(1));
    t.field("timeBetweenSpawn", &W::timeBetweenSpawn, engine::atLeast(0));
}

bool KxSurvivalWave::check(std::string& field, std::string& reason) const {
    if (Enemies.empty()) {
        field = "Enemies";
        reason = "expected at least one enemy template";
        return false;
    }
    for (size_t i = 0; i < Enemies.size(); ++i) {
        if (Enemies[i]) continue;
        // The index tells which entry is empty: a gap in the third place is reported as
        // "Enemies[2]".
        field = "Enemies[" + std::to_string(i) + "]";
        reason = "expected an enemy template, got none";
        return false;
    }
    // Equal values pass and give a fixed interval: (2, 2) is accepted, (3, 1) is not.
    if (timeBetweenSpawn.x > timeBetweenSpawn.y) {
        field = "timeBetweenSpawn";
        reason = "expected the minimum (first) not above the maximum (second)";
        return false;
    }
    return true;
}

} // namespace kx

/*
 * Registers the fields of the wave sequence and checks them on loading: first that there are
 * waves, then each wave, then the repeat count. The first fault ends the check.
 */
#include "gameplay/game/kx_survival_waves_setup.h"

namespace kx {

using namespace engine;

void KxSurvivalWavesSetup::describe(TypeBuilder<KxSurvivalWavesSetup>& t) {
    using S = KxSurvivalWavesSetup;
    t.field("initialTimer", &S::initialTimer, engine::atLeast(0));
    t.field("waves", &S::waves);
    t.field("repeatLastWaves", &S::repeatLastWaves, engine::atLeast(1));
    t.field("timeBetweenWaves", &S::timeBetweenWaves, engine::atLeast(0));
    t.field("spawnItems", &S::spawnItems);
    t.field("items", &S::items);
}

bool KxSurvivalWavesSetup::onLoaded(std::string& path, std::string& reason) {
    if (waves.empty()) {
        path = "waves";
        reason = "expected at least one wave";
        return false;
    }
    for (size_t i = 0; i < waves.size(); ++i) {
        std::string field;
        if (waves[i].check(field, reason)) continue;
        // Puts the wave's position before the field that check named, for example
        // "waves[2].Enemies[0]"; the reason is already filled in.
        path = "waves[" + std::to_string(i) + "]." + field;
        return false;
    }
    // With 3 waves a value of 3 repeats the whole sequence and is accepted; 4 is refused.
    if (repeatLastWaves > static_cast<int>(waves.size())) {
        path = "repeatLastWaves";
        reason = "expected at most the number of waves (" + std::to_string(waves.size()) + "), got " +
                 std::to_string(repeatLastWaves);
        return false;
    }
    return true;
}

} // namespace kx

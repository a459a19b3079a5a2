#pragma once

// The waves of a survival match: the pause before the first, the waves in order, how many of
// the last ones repeat for ever once all were played, and the pause between two waves.

#include "engine/content/asset.h"
#include "gameplay/game/kx_survival_wave.h"

#include <string>
#include <vector>

namespace kx {

class KxSurvivalWavesSetup : public engine::Reflect<KxSurvivalWavesSetup, engine::Asset> {
public:
    static constexpr const char* kTypeName = "KxSurvivalWavesSetup";
    static void describe(engine::TypeBuilder<KxSurvivalWavesSetup>& t);

    float initialTimer = 5.0f; // seconds from the start of the match to the first wave
    std::vector<KxSurvivalWave> waves;
    // After the last wave the sequence steps back this many waves; 1 to the number of waves.
    int repeatLastWaves = 1;
    float timeBetweenWaves = 5.0f;          // seconds between the end of one wave and the next
    bool spawnItems = true;                 // kept as content data; nothing reads it
    std::vector<engine::TemplateRef> items; // kept as content data; nothing reads it

    // A match needs at least one playable wave, and the repeat may not step back past the first.
    bool onLoaded(std::string& path, std::string& reason) override;
};

} // namespace kx

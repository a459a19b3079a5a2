#pragma once

// Who plays and how players look: a shared settings asset read by the director, the menus and
// the characters.

#include "engine/content/asset.h"
#include "engine/core/math.h"

#include <vector>

namespace kx {

class KxPlayerSettings : public engine::Reflect<KxPlayerSettings, engine::Asset> {
public:
    static constexpr const char* kTypeName = "KxPlayerSettings";
    static void describe(engine::TypeBuilder<KxPlayerSettings>& t);

    bool useSinglePlayerColor = false;
    engine::Color singlePlayerColor{0, 0, 0, 0};
    bool useCoopPlayerColor = false;
    std::vector<engine::Color> coopPlayerColor;
    std::vector<engine::Color> playerColor;
    std::vector<engine::Color> teamColor;
};

} // namespace kx

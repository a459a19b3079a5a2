#pragma once

// The "settings" object of a scene file, read on load like a component: an unknown key, a
// value of the wrong type or one outside its limit makes the scene a content error.
//
//   "settings": {"ambientColor": [0.35, 0.37, 0.42], "navigation": {"cellSize": 0.25}}

#include "engine/nav/nav_build_settings.h"
#include "engine/scene/field_traits.h"

#include <string>

namespace engine {

struct SceneSettings {
    static constexpr const char* kTypeName = "SceneSettings";
    static void describeFields(TypeBuilder<SceneSettings, SceneSettings>& t);

    Vec3 ambientColor{0.4f, 0.4f, 0.45f}; // linear red, green, blue of the ambient light [Limit: 0..1 each]
    NavBuildSettings navigation;

    // Whether every value is within its limit; otherwise `path` (inside the settings, such as
    // "navigation.cellSize") and `reason` name the first that is not.
    bool check(std::string& path, std::string& reason) const;
};

} // namespace engine

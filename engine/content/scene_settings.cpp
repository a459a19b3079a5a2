/*
 * Registers the scene settings' two fields by key and checks their limits, ambient colour before
 * navigation, stopping at the first failure.
 */
#include "engine/content/scene_settings.h"

namespace engine {

void SceneSettings::describeFields(TypeBuilder<SceneSettings, SceneSettings>& t) {
    t.field("ambientColor", &SceneSettings::ambientColor);
    t.field("navigation", &SceneSettings::navigation);
}

bool SceneSettings::check(std::string& path, std::string& reason) const {
    const float channels[] = {ambientColor.x, ambientColor.y, ambientColor.z};
    for (float channel : channels) {
        if (channel < 0.0f || channel > 1.0f) {
            path = "ambientColor";
            reason = "each channel must be a number in [0, 1]";
            return false;
        }
    }
    std::string key;
    // The nested check names its key relative to itself; the prefix makes it a path inside the
    // settings.
    if (!navigation.check(key, reason)) {
        path = "navigation." + key;
        return false;
    }
    return true;
}

} // namespace engine

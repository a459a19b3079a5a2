#pragma once

// A trigger volume tagged "EnvZone" that sets the height of the player's top-down camera: when a
// player's model enters it, the model's relay hands CameraHeight to the camera's TargetHeight.
// Leaving the zone changes nothing. The zone has no behaviour of its own; its editor guide (a
// drawn box) is not part of the run-time code.

#include "engine/scene/component.h"

namespace kx {

class KxEnvironmentZone : public engine::Reflect<KxEnvironmentZone, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxEnvironmentZone";
    static void describe(engine::TypeBuilder<KxEnvironmentZone>& t);

    float CameraHeight = 1.0f; // the camera's base distance while the player is in the zone
};

} // namespace kx

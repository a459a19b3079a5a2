/*
 * Registers the zone's single value, CameraHeight, under its own name.
 */
#include "gameplay/world/kx_environment_zone.h"

namespace kx {

void KxEnvironmentZone::describe(engine::TypeBuilder<KxEnvironmentZone>& t) {
    t.field("CameraHeight", &KxEnvironmentZone::CameraHeight);
}

} // namespace kx

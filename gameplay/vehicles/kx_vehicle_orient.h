#pragma once

// Tilts its object to the ground below after every frame: a ray straight down (at most 2 m,
// from the object's position raised by one metre on each axis) turns the object's up axis to the
// ground's normal while it keeps looking along its forward direction.
//
// The ray tests no layer at all, as the vehicles it was made for were authored, so it never hits
// and the object is never turned; the vehicle controller's own ground orientation does that job.

#include "engine/scene/component.h"

namespace kx {

class KxVehicleOrient : public engine::Reflect<KxVehicleOrient, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxVehicleOrient";
    static void describe(engine::TypeBuilder<KxVehicleOrient>&) {}

    void lateUpdate() override;
};

} // namespace kx

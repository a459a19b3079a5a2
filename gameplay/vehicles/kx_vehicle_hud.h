#pragma once

// Marks the object of a vehicle's HUD. It carries no data and does nothing.

#include "engine/scene/component.h"

namespace kx {

class KxVehicleHUD : public engine::Reflect<KxVehicleHUD, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxVehicleHUD";
    static void describe(engine::TypeBuilder<KxVehicleHUD>&) {}
};

} // namespace kx

#pragma once

// The damageable body of a drivable vehicle: an actor of type vehicle whose own object is its
// model. For now it is only the class that players find through the "Vehicles" trigger below it
// and that the hit rules recognise by name; its parts, turret weapon, hover settings, HUD, driver
// seat and break-up on death arrive with the vehicle work.

#include "gameplay/actors/kx_actor.h"

namespace kx {

class KxVehicle : public engine::Reflect<KxVehicle, KxActor> {
public:
    static constexpr const char* kTypeName = "KxVehicle";

    KxVehicle() { type = CHT::vehicle; }
};

} // namespace kx

#pragma once

// The zone that ends a level: while a player stands in its trigger it tells the game director,
// every physics step, which player is there ("PlayerReachedEndZone" upwards, so the zone sits
// under the director). The director decides whether the arrival counts.

#include "engine/scene/component.h"
#include "engine/scene/object_ref.h"

namespace kx {

class KxEndLevelZone : public engine::Reflect<KxEndLevelZone, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxEndLevelZone";
    static void describe(engine::TypeBuilder<KxEndLevelZone>& t);

    // Editor guides: shown while a level is edited, hidden in play.
    engine::ObjectRef areaMesh;
    engine::ObjectRef textMesh;

    void onStart() override;
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerStay(engine::Collider& other) override;

private:
    void reportPlayer(const engine::Collider& other);
};

} // namespace kx

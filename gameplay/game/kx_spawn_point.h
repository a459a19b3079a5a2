#pragma once

// A player spawn point's occupancy sensor: full while a player stands in its trigger, so that a
// random respawn avoids it. Its child objects are editor markers, hidden in play.

#include "engine/scene/component.h"
#include "engine/scene/object_ref.h"
#include "gameplay/game/kx_game_setup_spawn_point.h"

namespace kx {

class KxSpawnPoint : public engine::Reflect<KxSpawnPoint, engine::Component>, public KxGameSetupSpawnPoint {
public:
    static constexpr const char* kTypeName = "KxSpawnPoint";
    static void describe(engine::TypeBuilder<KxSpawnPoint>& t);

    bool isFull = false;

    bool IsFull() const override { return isFull; }

    void onStart() override;
    void update() override;
    void onTriggerStay(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

private:
    engine::Ref<engine::Collider> otherCollider; // the player's collider that made it full
};

} // namespace kx

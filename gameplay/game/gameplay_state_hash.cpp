/*
 * Feeds the digest by walking five kinds of component in a fixed sequence, each through the same
 * helper, which adds the number found and then the chosen fields of each one. Two digests are
 * comparable only when both were made with the same kinds, fields and order.
 */
#include "gameplay/game/gameplay_state_hash.h"

#include "engine/scene/world.h"
#include "gameplay/actors/kx_actor.h"
#include "gameplay/ai/kx_ai_controller.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/game/kx_game_setup.h"
#include "gameplay/weapons/kx_weapon.h"

namespace kx {

namespace {

// Each kind is preceded by its count, so that one component more of a kind never reads as the
// same state.
template <class T, class F> void hashEach(engine::World& world, engine::StateHash& hash, F&& fields) {
    const std::vector<T*> components = world.findComponents<T>(true);
    // A kind with nothing in the world still adds its count of 0.
    hash.add(static_cast<uint64_t>(components.size()));
    for (const T* component : components)
        fields(*component);
}

} // namespace

void hashGameplayState(engine::World& world, engine::StateHash& hash) {
    hashEach<KxActor>(world, hash, [&](const KxActor& actor) {
        hash.add(actor.ActualHealth);
        hash.add(actor.ActualStamina);
        hash.add(actor.team);
        hash.add(actor.isDead);
    });
    hashEach<KxWeapon>(world, hash, [&](const KxWeapon& weapon) {
        hash.add(weapon.ActualBullets);
        hash.add(weapon.ActualClips);
    });
    hashEach<KxAIController>(world, hash,
                             [&](const KxAIController& ai) { hash.add(static_cast<int>(ai.actualState)); });
    hashEach<KxCharacterInventory>(world, hash,
                                   [&](const KxCharacterInventory& items) { hash.add(items.grenadesCount); });
    // The stage goes in as a plain number, followed by one entry per player's frags in slot order.
    hashEach<KxGameSetup>(world, hash, [&](const KxGameSetup& director) {
        hash.add(static_cast<int>(director.stage));
        for (int frags : director.playersFrags)
            hash.add(frags);
    });
}

} // namespace kx

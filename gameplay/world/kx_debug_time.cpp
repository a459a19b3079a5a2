/*
 * Writes TimeSpeed to the world's clock on every update, so an edited value takes hold at the next
 * one.
 */
#include "gameplay/world/kx_debug_time.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/world.h"

namespace kx {

using namespace engine;

void KxDebugTime::describe(TypeBuilder<KxDebugTime>& t) {
    t.field("TimeSpeed", &KxDebugTime::TimeSpeed);
}

void KxDebugTime::update() {
    world().time().timeScale = TimeSpeed;
}

} // namespace kx

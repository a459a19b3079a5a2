#pragma once

// Counts the "ActorDestroyed" reports that reach its object from below, as a destroy objective
// above a prop or trap would.

#include "engine/scene/component.h"
#include "gameplay/actors/kx_constants.h"

namespace test {

class DestroyedCounter : public engine::Reflect<DestroyedCounter, engine::Component> {
public:
    static constexpr const char* kTypeName = "DestroyedCounter";
    static void describe(engine::TypeBuilder<DestroyedCounter>& t) {
        t.message(kx::msg::ActorDestroyed, &DestroyedCounter::ActorDestroyed);
    }
    void ActorDestroyed() { ++count; }
    int count = 0;
};

} // namespace test

#pragma once

// Builds actors in code for tests: the actor object is created inactive so fields can be set
// before its creation step runs on activation.

#include "gameplay/actors/kx_collision_matrix.h"
#include "gameplay/gameplay_types.h"
#include "support/test_world.h"

#include <functional>

namespace test {

class ActorFixture {
public:
    ActorFixture() {
        registerGameplayTypes();
        kx::applyCollisionMatrix(world.world());
    }

    template <class T>
    T& makeActor(const std::string& name, const std::function<void(T&)>& configure,
                 engine::SceneObject* parent = nullptr) {
        engine::SceneObject& object = world.object(name, parent);
        object.setActive(false);
        T* actor = object.addComponent<T>();
        configure(*actor);
        object.setActive(true);
        return *actor;
    }

    TestWorld world{1234, true};
};

} // namespace test

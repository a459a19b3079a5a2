#pragma once

// A world for tests: fixed frame time, seeded generator, captured log, content from the
// project's content folder (or an empty root).

#include "engine/scene/world.h"

#include <memory>
#include <string>

namespace test {

// The project's content folder, as the build configured it (KX_CONTENT_DIR overrides).
std::string contentDir();

class TestWorld {
public:
    explicit TestWorld(uint32_t seed = 1234, bool withContent = true);

    engine::World& world() { return *world_; }
    engine::World* operator->() { return world_.get(); }
    engine::Log& log() { return world_->log(); }

    // Steps whole frames at `frameSeconds` each (default: the physics step, one step per frame).
    void step(int frames = 1, float frameSeconds = 0.02f);
    // Steps until `seconds` of game time have passed.
    void run(float seconds, float frameSeconds = 0.02f);

    engine::SceneObject& object(const std::string& name, engine::SceneObject* parent = nullptr) {
        return world_->createObject(name, parent);
    }

private:
    std::unique_ptr<engine::World> world_;
};

} // namespace test

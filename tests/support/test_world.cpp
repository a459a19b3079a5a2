/*
 * Sets up a test world with engine types registered before it is built, and advances it by frame
 * count or game time.
 */
#include "support/test_world.h"

#include "engine/engine_types.h"

#include <cstdlib>

namespace test {

std::string contentDir() {
    if (const char* dir = std::getenv("KX_CONTENT_DIR")) return dir;
    return KX_DEFAULT_CONTENT_DIR;
}

TestWorld::TestWorld(uint32_t seed, bool withContent) {
    engine::registerEngineTypes();
    world_ = std::make_unique<engine::World>(withContent ? contentDir() : std::string(), seed);
    world_->log().setConsoleLevel(engine::LogLevel::Error);
    world_->log().startCapture();
}

void TestWorld::step(int frames, float frameSeconds) {
    for (int i = 0; i < frames; ++i)
        world_->step(frameSeconds);
}

void TestWorld::run(float seconds, float frameSeconds) {
    // The 1e-6 margin absorbs rounding in the summed clock, so 0.1 s at 0.02 s frames takes five
    // steps, not six.
    const double end = world_->time().time + seconds - 1e-6;
    while (world_->time().time < end)
        world_->step(frameSeconds);
}

} // namespace test

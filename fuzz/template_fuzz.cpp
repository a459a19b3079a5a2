// Templates: the mutated file is written into a private copy of the content folder and loaded
// from disk by path (so it may refer to itself, directly or through the shipped templates), then
// a copy is placed in the world and stepped, since effect, HUD and spawn templates are followed
// at creation, not at load.

#include "engine/content/content_store.h"
#include "fuzz/fuzz_world.h"

namespace {
constexpr const char* kInputPath = "templates/fuzz_input.json";
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string root = fuzz::writeIntoContentMirror(kInputPath, data, size);
    auto world = fuzz::makeWorld(root);
    engine::TemplateRef loaded = world->content().loadTemplate(kInputPath);
    if (!loaded) return 0;
    world->instantiate(loaded);
    fuzz::stepFrames(*world);
    return 0;
}

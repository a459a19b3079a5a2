// Scenes: the mutated file is written into a private copy of the content folder and loaded by
// name as the game loads it (templates built, copies placed), then stepped.

#include "engine/content/scene_manager.h"
#include "fuzz/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string root = fuzz::writeIntoContentMirror("scenes/FuzzInput.json", data, size);
    auto world = fuzz::makeWorld(root);
    if (!world->scenes().loadSceneNow("FuzzInput")) return 0;
    fuzz::stepFrames(*world);
    return 0;
}

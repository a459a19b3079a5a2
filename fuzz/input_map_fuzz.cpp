// Input map: the mutated file is read as the map and, when it loads, installed and sampled for a
// few frames.

#include "engine/content/content_store.h"
#include "engine/input/input_map.h"
#include "engine/input/input_system.h"
#include "fuzz/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<nlohmann::json> json = fuzz::parseJson(data, size);
    if (!json) return 0;
    auto world = fuzz::makeWorld(fuzz::contentDir());
    auto* map = static_cast<engine::InputMap*>(
        world->content().loadAssetFromJson("input/fuzz_input.json", *json, engine::InputMap::staticType()));
    if (!map) return 0;
    world->system<engine::InputSystem>().setMap(map);
    fuzz::stepFrames(*world);
    return 0;
}

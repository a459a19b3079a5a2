// Settings assets: the mutated file is read as whatever asset type it names (the seeds are the
// player settings, the weapon list and the ads settings), as the game reads them by path.

#include "engine/content/asset.h"
#include "engine/content/content_store.h"
#include "fuzz/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<nlohmann::json> json = fuzz::parseJson(data, size);
    if (!json) return 0;
    auto world = fuzz::makeWorld(fuzz::contentDir());
    world->content().loadAssetFromJson("settings/fuzz_input.json", *json, engine::Asset::staticType());
    return 0;
}

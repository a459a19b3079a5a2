// Animation controllers: the mutated file is read as a controller and, when it loads, played by
// an animator for a few frames, so the links the loader made are used.

#include "engine/anim/animator.h"
#include "engine/content/content_store.h"
#include "fuzz/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<nlohmann::json> json = fuzz::parseJson(data, size);
    if (!json) return 0;
    auto world = fuzz::makeWorld(fuzz::contentDir());
    auto* controller = static_cast<engine::AnimatorController*>(world->content().loadAssetFromJson(
        "animation/fuzz_input.json", *json, engine::AnimatorController::staticType()));
    if (!controller) return 0;
    auto* animator = world->createObject("Animated").addComponent<engine::Animator>();
    animator->setController(engine::AssetRef<engine::AnimatorController>(controller));
    fuzz::stepFrames(*world);
    return 0;
}

// Scripted-input timelines: the mutated file is parsed as a timeline and, when it parses, played
// into a world for a bounded number of frames (a timeline may name frames far in the future).

#include "engine/input/input_system.h"
#include "engine/input/scripted_input_source.h"
#include "fuzz/fuzz_world.h"

namespace {
constexpr int kFramesPlayed = 20;
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::optional<nlohmann::json> json = fuzz::parseJson(data, size);
    if (!json) return 0;
    std::string error;
    std::unique_ptr<engine::ScriptedInputSource> source = engine::ScriptedInputSource::fromJson(*json, error);
    if (!source) return 0;
    auto world = fuzz::makeWorld(fuzz::contentDir());
    world->system<engine::InputSystem>().setSource(std::move(source));
    fuzz::stepFrames(*world, kFramesPlayed);
    return 0;
}

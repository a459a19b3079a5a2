#pragma once

// The shipped player beside the shipped door, device console, traps and turret, placed from
// their templates with fields overridden per test, in a world stepped whole frames.

#include "gameplay/pickups/pickup_fixture.h"
#include "gameplay/world/kx_door_manager.h"
#include "gameplay/world/kx_traps.h"
#include "gameplay/world/kx_usable_device.h"

namespace test {

class DevicesScene : public PickupScene {
public:
    // A copy of the template `path` at `at`, with `fields` over the fields of its component
    // `kind`. The copy has not started yet: references set now are seen by its set-up.
    template <class Kind>
    Kind& placeFrom(const std::string& path, const engine::Vec3& at, const nlohmann::json& fields = {}) {
        nlohmann::json component = fields.is_null() ? nlohmann::json::object() : fields;
        component["type"] = Kind::kTypeName;
        const nlohmann::json json = {
            {"version", 1},
            {"root", {{"template", path}, {"components", nlohmann::json::array({component})}}}};
        const engine::TemplateRef source =
            world->content().loadTemplateFromJson("test/placed_" + std::to_string(serial++) + ".json", json);
        EXPECT_TRUE(source) << contentError();
        engine::InstantiateOptions options;
        options.position = at;
        engine::SceneObject* copy = world->instantiate(source, options);
        return *copy->getComponent<Kind>();
    }

    kx::KxDoorManager& door(const engine::Vec3& at, const nlohmann::json& fields = {}) {
        return placeFrom<kx::KxDoorManager>("templates/props/door.json", at, fields);
    }
    // A console whose use completes after `UseDelay` (1.5 s unless overridden).
    kx::KxUsableDevice& console(const engine::Vec3& at, const nlohmann::json& fields = {}) {
        return placeFrom<kx::KxUsableDevice>("templates/props/device_console.json", at, fields);
    }

    // Presses and releases the use key at whatever the player stands at.
    void pressUse() {
        input.key("E", true);
        world.step();
        input.key("E", false);
        world.step();
    }
};

} // namespace test

#pragma once

// Feeds a world's input system the way the devices do: events pushed here arrive in the next
// frame's sample-input phase. Installs itself as the world's input source.

#include "engine/content/content_store.h"
#include "engine/input/input_map.h"
#include "engine/input/input_system.h"
#include "engine/input/queued_input_source.h"
#include "engine/scene/world.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <string>

namespace test {

class InputDriver {
public:
    explicit InputDriver(engine::World& world)
        : world_(world), queue_(world.system<engine::InputSystem>().setSource(
                             std::make_unique<engine::QueuedInputSource>())) {}

    // Replaces the world's input map by one made from `bindings` (a JSON list of bindings).
    void useMap(const std::string& path, const char* bindings) {
        nlohmann::json map = {
            {"version", 1}, {"type", "InputMap"}, {"bindings", nlohmann::json::parse(bindings)}};
        auto* loaded = static_cast<const engine::InputMap*>(
            world_.content().loadAssetFromJson(path, map, engine::InputMap::staticType()));
        ASSERT_NE(loaded, nullptr);
        world_.system<engine::InputSystem>().setMap(loaded);
    }

    void push(engine::InputEvent event) { queue_.push(std::move(event)); }
    void key(const std::string& name, bool down) {
        push(down ? engine::InputEvent::keyDown(name) : engine::InputEvent::keyUp(name));
    }
    void padAxis(int pad, const std::string& axis, float value) {
        push(engine::InputEvent::padAxis(pad, axis, value));
    }
    void padButton(int pad, const std::string& button, bool down) {
        push(engine::InputEvent::padButton(down, pad, button));
    }
    void connectPad(int pad) { push(engine::InputEvent::padConnection(true, pad)); }
    void touch(engine::InputEvent::Type phase, int finger, engine::Vec2 pixels) {
        push(engine::InputEvent::touch(phase, finger, pixels));
    }

private:
    engine::World& world_;
    engine::QueuedInputSource& queue_;
};

} // namespace test

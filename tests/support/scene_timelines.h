#pragma once

// An input source that plays a run through several scenes: one timeline per stage, each
// starting when its scene opens, so that a level's own timeline (written for `--scene S
// --input T`, frame 1 being the level's first frame) plays unchanged after menus. Stages are
// taken in order; a scene opened again later starts the next stage only when it is that
// stage's scene. Keys and pad buttons a stage still holds when the next one starts are let go
// first (a level can end before its timeline does), so each stage plays from a clean keyboard,
// as its timeline was written. Events pushed by a test (a click on what it sees) go out with
// the next frame.

#include "engine/content/scene_manager.h"
#include "engine/input/input_event.h"
#include "engine/input/input_event_json.h"
#include "engine/scene/world.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace test {

class SceneTimelines final : public engine::InputSource {
public:
    explicit SceneTimelines(engine::World& world) : world_(world) {}

    // The stage of `scene` plays `timeline` (a JSON list of events with their frames). False
    // with `error` when an event is malformed.
    bool add(const std::string& scene, const nlohmann::json& timeline, std::string& error) {
        Stage stage{scene, {}};
        for (const nlohmann::json& entry : timeline) {
            engine::InputEvent event;
            if (!engine::inputEventFromJson(entry, event, error, "frame")) return false;
            stage.events.push_back({entry.at("frame").get<long>(), std::move(event)});
        }
        stages_.push_back(std::move(stage));
        return true;
    }
    bool addFile(const std::string& scene, const std::string& path, std::string& error) {
        std::ifstream file(path);
        if (!file) {
            error = "cannot read " + path;
            return false;
        }
        return add(scene, nlohmann::json::parse(file), error);
    }
    void push(engine::InputEvent event) { pushed_.push_back(std::move(event)); }
    // Lets go, with the next frame, of the keys and pad buttons the playing stage holds (a player
    // lifting his fingers before he taps a button on the screen).
    void letGo() { releaseHeld(pushed_); }
    // The scene of the stage playing, empty before the first.
    std::string playing() const { return current_ > 0 ? stages_[current_ - 1].scene : std::string(); }

    void poll(std::vector<engine::InputEvent>& out) override {
        const std::string& scene = world_.scenes().activeSceneName();
        if (scene != lastScene_) {
            lastScene_ = scene;
            if (current_ < stages_.size() && stages_[current_].scene == scene) {
                releaseHeld(out);
                ++current_;
                frame_ = 0;
                next_ = 0;
            } else {
                next_ = kNoStage;
            }
        }
        ++frame_;
        if (current_ > 0 && next_ != kNoStage) {
            const Stage& stage = stages_[current_ - 1];
            while (next_ < stage.events.size() && stage.events[next_].frame <= frame_) {
                const engine::InputEvent& event = stage.events[next_++].event;
                noteHeld(event);
                out.push_back(event);
            }
        }
        for (engine::InputEvent& event : pushed_)
            out.push_back(std::move(event));
        pushed_.clear();
    }

private:
    void noteHeld(const engine::InputEvent& event) {
        using Type = engine::InputEvent::Type;
        const auto same = [&](const engine::InputEvent& held) {
            return held.key == event.key && held.pad == event.pad && held.control == event.control;
        };
        if (event.type == Type::KeyUp || event.type == Type::PadButtonUp) std::erase_if(held_, same);
        if (event.type == Type::KeyDown || event.type == Type::PadButtonDown) held_.push_back(event);
    }
    void releaseHeld(std::vector<engine::InputEvent>& out) {
        for (const engine::InputEvent& held : held_) {
            out.push_back(held.type == engine::InputEvent::Type::KeyDown
                              ? engine::InputEvent::keyUp(held.key)
                              : engine::InputEvent::padButton(false, held.pad, held.control));
        }
        held_.clear();
    }

    struct TimedEvent {
        long frame;
        engine::InputEvent event;
    };
    struct Stage {
        std::string scene;
        std::vector<TimedEvent> events;
    };
    static constexpr size_t kNoStage = static_cast<size_t>(-1);

    engine::World& world_;
    std::vector<Stage> stages_;
    std::vector<engine::InputEvent> pushed_;
    std::vector<engine::InputEvent> held_; // keys and pad buttons the current stage holds down
    std::string lastScene_;
    size_t current_ = 0; // stages started
    size_t next_ = 0;    // next event of the current stage
    long frame_ = 0;     // frames since the current scene opened
};

} // namespace test

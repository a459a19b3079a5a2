/*
 * Turns JSON written in a test into a loaded controller, puts it on an animator, and keeps a list
 * of what the clips raise. A test loads the controller, adds the recorder and the animator to the
 * same object, runs the world, then reads names, counts, arguments or times from the recorder. The
 * handlers funnel into one function that stamps the game time, so the list is in order of arrival.
 */
#pragma once

// Shared by the animation tests: controllers built from JSON held in the test, an animated
// object, and a component that records the clip events its object receives.

#include "engine/anim/animator.h"
#include "engine/content/content_store.h"
#include "support/test_world.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace test {

// Returns null when the store rejects the JSON; the logged error then names `path`, so a test that
// checks the message passes its own.
inline engine::AnimatorController*
loadController(TestWorld& world, const nlohmann::json& json,
               const std::string& path = "animation/test_controller.json") {
    return static_cast<engine::AnimatorController*>(
        world->content().loadAssetFromJson(path, json, engine::AnimatorController::staticType()));
}

inline engine::Animator& animate(engine::SceneObject& object, engine::AnimatorController* controller) {
    auto* animator = object.addComponent<engine::Animator>();
    animator->setController(engine::AssetRef<engine::AnimatorController>(controller));
    return *animator;
}

struct RecordedEvent {
    std::string name;
    std::string argument; // engine::describe of the argument
    double time;          // game time when it arrived
};

// Answers the clip events that the controllers under test raise.
class EventRecorder : public engine::Reflect<EventRecorder, engine::Component> {
public:
    static constexpr const char* kTypeName = "TestEventRecorder";
    // Binds the function names that clips carry to the handlers below. A new event needs both its
    // handler and a line in this list, or the animator finds no receiver for it.
    static void describe(engine::TypeBuilder<EventRecorder>& t) {
        t.message("Ping", &EventRecorder::ping);
        t.message("FootStep", &EventRecorder::footStep);
        t.message("CanJump", &EventRecorder::canJump);
        t.message("RollSound", &EventRecorder::rollSound);
        t.message("EndRoll", &EventRecorder::endRoll);
        t.message("ThrowG", &EventRecorder::throwG);
        t.message("EndThrow", &EventRecorder::endThrow);
        t.message("MeleeEvent", &EventRecorder::meleeEvent);
        t.message("EndMelee", &EventRecorder::endMelee);
        t.message("CanAttack", &EventRecorder::canAttack);
        t.message("EndPickup", &EventRecorder::endPickup);
    }

    std::vector<RecordedEvent> events;

    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const RecordedEvent& event : events)
            out.push_back(event.name);
        return out;
    }
    int count(const std::string& name) const {
        int n = 0;
        for (const RecordedEvent& event : events)
            n += event.name == name ? 1 : 0;
        return n;
    }

private:
    // Events without an argument pass the empty MessageArg. An int 1 is kept as "1" and a string
    // "Rifle" as "Rifle", so tests compare text for both.
    void note(const char* name, const engine::MessageArg& arg = {}) {
        events.push_back({name, engine::describe(arg), world().time().time});
    }
    void ping() { note("Ping"); }
    void footStep(std::string stepType) { note("FootStep", stepType); }
    void canJump(int value) { note("CanJump", value); }
    void rollSound(std::string clip) { note("RollSound", clip); }
    void endRoll() { note("EndRoll"); }
    void throwG() { note("ThrowG"); }
    void endThrow() { note("EndThrow"); }
    void meleeEvent() { note("MeleeEvent"); }
    void endMelee() { note("EndMelee"); }
    void canAttack() { note("CanAttack"); }
    void endPickup() { note("EndPickup"); }
};

} // namespace test

#pragma once

// Plays a timed list of character actions in a development scene, standing in for the player's
// input and the AI until those exist. Each step names the character it acts on (or uses the
// script's `actor`) and runs when the scene's clock reaches its time:
//   {"time": 4, "action": "fire", "target": "Enemy1", "duration": 2}
// Actions:
//   run      stick `input` in world axes, or toward `target` until `stopDistance`, for `duration`
//   jump, roll
//   equip    `weapon`, a WeaponName of the character's weapon list; switch: the next slot
//   fire     the active weapon at `target` for `duration`; reload
//   grenade  thrown at `target`
//   melee    the blow animation, facing `target` when given; the blow lands at its event
//   damage   `amount` dealt to `target` as a hit from where the acting character stands
// Every step logs a "Scenario: ..." line; a step with an unknown action or a missing object
// logs one warning and is skipped.

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object_ref.h"

#include <string>
#include <vector>

namespace kx {

class KxCharacter;

struct ScenarioStep {
    static constexpr const char* kTypeName = "ScenarioStep";
    static void describeFields(engine::TypeBuilder<ScenarioStep, ScenarioStep>& t);

    float time = 0.0f; // seconds after the script started
    std::string action;
    std::string actor;         // object name of the acting character; empty: the script's actor
    std::string target;        // object name aimed at, run toward or damaged
    std::string weapon;        // equip: the WeaponName of a catalogue entry
    engine::Vec2 input{0.0f};  // run: stick input, x along world x, y along world z
    float duration = 0.0f;     // run and fire: seconds
    float stopDistance = 1.2f; // run toward a target: metres from it where the run ends
    int amount = 0;            // damage: hit points
};

class ScenarioScript : public engine::Reflect<ScenarioScript, engine::Component> {
public:
    static constexpr const char* kTypeName = "ScenarioScript";
    static void describe(engine::TypeBuilder<ScenarioScript>& t);

    // Height above a target's feet that shots and throws aim at, metres.
    static constexpr float kAimHeight = 1.2f;
    // How fast a driven model turns toward its run or its target, degrees per second.
    static constexpr float kTurnSpeed = 540.0f;
    // A firing character shoots only while it faces its target within this angle, degrees.
    static constexpr float kFacingTolerance = 3.0f;

    std::string actor = "Player1";
    std::vector<ScenarioStep> steps;

    void onStart() override;
    void update() override;

private:
    // What the script keeps doing to one character from frame to frame.
    struct Drive {
        std::string name;
        engine::Ref<KxCharacter> character;
        engine::Vec2 runInput{0.0f};
        std::string runTarget;
        float runStopDistance = 0.0f;
        double runUntil = 0.0;
        std::string fireTarget;
        double fireUntil = 0.0;
        bool jump = false;
        bool roll = false;
        engine::ObjectRef aimPoint; // created on the first aimed action when the controller has none
    };

    // Seconds since the script started; steps at or before it have run.
    float elapsed() const;
    void perform(const ScenarioStep& step);
    // Each returns false with `problem` set when the step cannot be performed.
    bool act(const ScenarioStep& step, Drive& drive, std::string& problem);
    bool equip(const ScenarioStep& step, Drive& drive, std::string& problem);
    bool melee(Drive& drive, const engine::SceneObject* target, std::string& problem);
    bool throwGrenade(Drive& drive, const engine::SceneObject* target, std::string& problem);
    bool damage(int amount, Drive& drive, engine::SceneObject* target, std::string& problem);
    // The frame's movement input of a driven character, and its shots while it fires.
    void steer(Drive& drive);
    void fireStep(Drive& drive);
    Drive* driveFor(const std::string& name);
    // Moves the character's aim point onto the target's chest and hands it to the active
    // weapon as its ShootTarget; grenades are thrown toward it too.
    void aimAt(Drive& drive, const engine::SceneObject& target);
    // Turns the model about the vertical by at most `maxDegrees`; true once it faces `point`.
    bool turnModelToward(KxCharacter& character, const engine::Vec3& point, float maxDegrees);

    double startTime_ = 0.0;
    size_t nextStep_ = 0;
    std::vector<ScenarioStep> schedule_; // the steps in time order
    std::vector<Drive> drives_;
};

} // namespace kx

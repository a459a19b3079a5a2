#pragma once

// One objective of a level's ordered list: reach a place, kill a set of enemies, destroy a set
// of props, collect a set of pickups, or hold a zone for a time. It lives under the objectives
// manager's object and stays deactivated until the manager activates it. On activation it takes
// what it counts under its own node, so that their upward messages reach it: "EnemyDead" from
// the listed enemies and the spawners' enemies, "ActorDestroyed" from the listed props,
// "CollectablePickup" from the listed pickups, "ObjComplete" from its reach target or hold zone.
// Its time limit (a Wait objective's hold time) shows in the manager's timer text, and every
// player's compass points at its target.
//
// An objective runs at most once. It ends through ObjComplete: a success hands the counted
// enemies, spawners and props on to the manager's object so that they stay in play, a failure
// leaves them under the deactivated objective. An objective with nothing to count completes at
// once with a warning, so that a level set up without targets is not blocked.
//
// Source by concern: activation, counting and ending (kx_objective.cpp) and the players'
// compasses (kx_objective_compass.cpp).

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/object_ref.h"

#include <string>
#include <vector>

namespace kx {

class KxActorHUD;
class KxAIController;
class KxEnemySpawner;
class KxObjectivesManager;
class KxPickupObject;
class KxReachTarget;

class KxObjective : public engine::Reflect<KxObjective, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxObjective";
    static void describe(engine::TypeBuilder<KxObjective>& t);

    enum class objectives { Reach = 0, Kill = 1, Destroy = 2, Collect = 3, Wait = 4 };

    // Warnings of an objective set up with nothing to count.
    static constexpr const char* kNoEnemies = "No Enemies assigned to Kill";
    static constexpr const char* kNoTargets = "No Targets Assigned";
    static constexpr const char* kAllTargetsNull = "All targets are null";

    std::string missionTitle;
    std::string missionDescription;
    std::string missionCompleteText; // banner text; empty: the banner's own
    bool isImportant = true;         // failing it ends the game
    bool objectiveActive = false;
    float timeBeforeStarts = 3.0f; // kept as content data; nothing reads it
    objectives ObjectiveType = objectives::Reach;
    bool useTimeLimit = false; // fails when the time runs out (a Wait objective sets it)
    bool reachedTimeLimit = false;
    float timeLimit = 10.0f;      // seconds; for Wait, the time to hold the zone
    float actualTimeLimit = 0.0f; // seconds left
    bool usePlayerCompass = true;
    engine::Ref<KxObjectivesManager> objectivesManager;
    engine::ObjectRef reachTarget;                          // Reach: the compass target
    std::vector<engine::Ref<KxEnemySpawner>> enemySpawners; // Kill
    std::vector<engine::Ref<KxAIController>> enemies;       // Kill
    int enemiesToKill = 0;
    int actualEnemiesKilled = 0;
    std::vector<engine::ObjectRef> detroyableTargets; // Destroy
    int actorsToDestroy = 0;
    int actualActorsDestroyed = 0;
    std::vector<engine::Ref<KxPickupObject>> pickupableObjects; // Collect
    int actorsToPickup = 0;
    int actualPickups = 0;
    engine::ObjectRef resistZone; // Wait: the zone to hold, with a KxReachTarget
    // Editor guides.
    engine::Color color = engine::Color::white;
    engine::ObjectRef targetMesh;

    void ActivateObjective();
    // Ends the objective, once: success or failure reported to the manager.
    void ObjComplete(bool isComplete);
    void EnemyDead();
    void ActorDestroyed();
    void CollectablePickup();
    void ActivateCompass();
    void DeactivateCompass();
    // Whole minutes and whole seconds, two digits at least: 75.4 -> "01:15".
    static std::string floatToTimerString(float timer);

    void onStart() override;
    void update() override; // the time limit and the timer text

private:
    // ---- activation steps, one per kind -------------------------------------------------------
    void joinManager(); // under the manager's object, which then hears its messages
    void takeEnemies();
    void takeDestroyables();
    void takePickups();
    template <class Listed> void takeTargets(const std::vector<Listed>& listed, int& needed);
    void takeHoldZone();
    void requireReachTarget();
    void completeEmpty(const char* warning);
    void adopt(engine::SceneObject& counted);
    // ---- ending ---------------------------------------------------------------------------------
    void countedOne(int& count, int needed);
    void releaseCounted(); // the listed enemies, spawners and props go to the manager's object
    void showTimer(float seconds) const;
    KxReachTarget* holdZone() const;
    // ---- compass --------------------------------------------------------------------------------
    static KxActorHUD* playerHUD(const engine::SceneObject& player);
    void pointCompasses(const engine::SceneObject& target) const;
};

} // namespace kx

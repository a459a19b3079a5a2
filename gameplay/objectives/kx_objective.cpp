#include "gameplay/objectives/kx_objective.h"

#include "engine/scene/time.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/ai/kx_ai_controller.h"
#include "gameplay/ai/kx_enemy_spawner.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/game/kx_game_setup.h"
#include "gameplay/game/kx_utils.h"
#include "gameplay/objectives/kx_objectives_manager.h"
#include "gameplay/objectives/kx_reach_target.h"
#include "gameplay/pickups/kx_pickup_object.h"
#include "gameplay/world/kx_destroyable_actor.h"

#include <algorithm>
#include <cmath>

namespace kx {

using namespace engine;

namespace {
SceneObject* objectOf(const ObjectRef& target) {
    return target.get();
}
template <class T> SceneObject* objectOf(const Ref<T>& target) {
    T* component = target.get();
    return component ? &component->object() : nullptr;
}
} // namespace

void KxObjective::describe(TypeBuilder<KxObjective>& t) {
    using O = KxObjective;
    t.field("missionTitle", &O::missionTitle);
    t.field("missionDescription", &O::missionDescription);
    t.field("missionCompleteText", &O::missionCompleteText);
    t.field("isImportant", &O::isImportant);
    t.field("objectiveActive", &O::objectiveActive);
    t.field("timeBeforeStarts", &O::timeBeforeStarts);
    t.enumField("ObjectiveType", &O::ObjectiveType, {"Reach", "Kill", "Destroy", "Collect", "Wait"});
    t.field("useTimeLimit", &O::useTimeLimit);
    t.field("reachedTimeLimit", &O::reachedTimeLimit);
    t.field("timeLimit", &O::timeLimit, atLeast(0));
    t.field("actualTimeLimit", &O::actualTimeLimit);
    t.field("usePlayerCompass", &O::usePlayerCompass);
    t.field("objectivesManager", &O::objectivesManager);
    t.field("reachTarget", &O::reachTarget);
    t.field("enemySpawners", &O::enemySpawners);
    t.field("enemies", &O::enemies);
    t.field("enemiesToKill", &O::enemiesToKill, atLeast(0));
    t.field("actualEnemiesKilled", &O::actualEnemiesKilled, atLeast(0));
    t.field("detroyableTargets", &O::detroyableTargets);
    t.field("actorsToDestroy", &O::actorsToDestroy, atLeast(0));
    t.field("actualActorsDestroyed", &O::actualActorsDestroyed, atLeast(0));
    t.field("pickupableObjects", &O::pickupableObjects);
    t.field("actorsToPickup", &O::actorsToPickup, atLeast(0));
    t.field("actualPickups", &O::actualPickups, atLeast(0));
    t.field("resistZone", &O::resistZone);
    t.field("color", &O::color);
    t.field("targetMesh", &O::targetMesh);
    t.message(msg::ObjComplete, &O::ObjComplete);
    t.message(msg::EnemyDead, &O::EnemyDead);
    t.message(msg::ActorDestroyed, &O::ActorDestroyed);
    t.message(msg::CollectablePickup, &O::CollectablePickup);
}

// ---- set-up ------------------------------------------------------------------------------------

// The manager deactivates its objectives before their first frame, so an objective may first
// start when it is activated; it joins the manager then at the latest.
void KxObjective::onStart() {
    joinManager();
}

void KxObjective::joinManager() {
    if (!objectivesManager)
        objectivesManager = Ref<KxObjectivesManager>(world().findComponent<KxObjectivesManager>());
    KxObjectivesManager* manager = objectivesManager.get();
    if (!manager) {
        log().warning("Objective \"" + object().name() + "\" finds no objectives manager in the level");
        return;
    }
    if (node().parentObject() != &manager->object()) node().setParent(&manager->object());
}

// ---- activation --------------------------------------------------------------------------------

void KxObjective::ActivateObjective() {
    joinManager();
    objectiveActive = true;
    if (usePlayerCompass) ActivateCompass();
    switch (ObjectiveType) {
    case objectives::Kill:
        takeEnemies();
        break;
    case objectives::Destroy:
        takeDestroyables();
        break;
    case objectives::Collect:
        takePickups();
        break;
    case objectives::Wait:
        takeHoldZone();
        break;
    case objectives::Reach:
        requireReachTarget();
        break;
    }
    if (!objectiveActive) return; // it had nothing to count and is over already
    if (useTimeLimit) {
        reachedTimeLimit = false;
        actualTimeLimit = timeLimit;
    }
}

// A spawner counts the deaths it has yet to see; a spawner that has reported more deaths than
// it spawns (a robot reports twice) adds none rather than taking needed deaths away.
void KxObjective::takeEnemies() {
    for (const Ref<KxEnemySpawner>& listed : enemySpawners) {
        KxEnemySpawner* spawner = listed.get();
        if (!spawner) continue;
        adopt(spawner->object());
        enemiesToKill += std::max(0, spawner->MaxCount - spawner->TotalSpawnedDead);
    }
    for (const Ref<KxAIController>& listed : enemies) {
        KxAIController* brain = listed.get();
        const KxCharacter* character = brain ? brain->character.get() : nullptr;
        if (!brain || (character && character->isDead)) continue;
        adopt(brain->object());
        enemiesToKill += 1;
    }
    if (enemiesToKill == 0) completeEmpty(kNoEnemies);
}

// Props that ignored direct hits until now can be destroyed once their objective runs.
void KxObjective::takeDestroyables() {
    for (const ObjectRef& listed : detroyableTargets) {
        SceneObject* target = listed.get();
        if (auto* prop = target ? target->getComponent<KxDestroyableActor>() : nullptr) prop->Destroyable = true;
    }
    takeTargets(detroyableTargets, actorsToDestroy);
}

void KxObjective::takePickups() {
    takeTargets(pickupableObjects, actorsToPickup);
}

// Each listed target that still exists comes under the objective and is needed once.
template <class Listed> void KxObjective::takeTargets(const std::vector<Listed>& listed, int& needed) {
    if (listed.empty()) {
        completeEmpty(kNoTargets);
        return;
    }
    bool anyExists = false;
    for (const Listed& target : listed) {
        if (SceneObject* existing = objectOf(target)) {
            adopt(*existing);
            needed += 1;
            anyExists = true;
        }
    }
    if (!anyExists) completeEmpty(kAllTargetsNull);
}

// The zone holds for timeLimit seconds with every player of the game inside.
void KxObjective::takeHoldZone() {
    KxReachTarget* zone = holdZone();
    if (!zone) {
        completeEmpty(kNoTargets);
        return;
    }
    adopt(zone->object());
    useTimeLimit = true;
    const SceneObject* managerObject = objectivesManager ? &objectivesManager->object() : nullptr;
    const KxGameSetup* director = managerObject ? managerObject->getComponent<KxGameSetup>() : nullptr;
    zone->BeginHold(timeLimit, director ? director->actualPlayerCount : 1);
}

// The designer places the reach target under the objective; without one nothing could end it.
void KxObjective::requireReachTarget() {
    if (!object().getComponentInChildren<KxReachTarget>(true)) completeEmpty(kNoTargets);
}

void KxObjective::completeEmpty(const char* warning) {
    log().warning(warning);
    ObjComplete(true);
}

void KxObjective::adopt(SceneObject& counted) {
    counted.node().setParent(&object());
}

// ---- frame -------------------------------------------------------------------------------------

// A Wait objective shows its zone's hold time and never fails by time; the others fail once
// their time is used up.
void KxObjective::update() {
    if (!objectiveActive || !useTimeLimit || reachedTimeLimit) return;
    if (ObjectiveType == objectives::Wait) {
        if (const KxReachTarget* zone = holdZone()) showTimer(std::fabs(zone->actualTimer));
        return;
    }
    if (actualTimeLimit > 0.0f) actualTimeLimit -= time().deltaTime;
    if (actualTimeLimit <= 0.0f) {
        reachedTimeLimit = true;
        actualTimeLimit = 0.0f;
        ObjComplete(false);
    }
    showTimer(std::fabs(actualTimeLimit));
}

void KxObjective::showTimer(float seconds) const {
    const KxObjectivesManager* manager = objectivesManager.get();
    if (Text* timer = manager ? manager->timerText() : nullptr) timer->text = floatToTimerString(seconds);
}

std::string KxObjective::floatToTimerString(float timer) {
    return KxUtils::floatToTimerString(timer);
}

KxReachTarget* KxObjective::holdZone() const {
    SceneObject* zone = resistZone.get();
    return zone ? zone->getComponent<KxReachTarget>() : nullptr;
}

// ---- counting ----------------------------------------------------------------------------------

// Each kind counts only its own event: a death under a Destroy objective (a listed prop that is
// a character) must not end it with its other targets still standing.
void KxObjective::EnemyDead() {
    if (ObjectiveType == objectives::Kill) countedOne(actualEnemiesKilled, enemiesToKill);
}

void KxObjective::ActorDestroyed() {
    if (ObjectiveType == objectives::Destroy) countedOne(actualActorsDestroyed, actorsToDestroy);
}

void KxObjective::CollectablePickup() {
    if (ObjectiveType == objectives::Collect) countedOne(actualPickups, actorsToPickup);
}

// Once enough are counted the objective is done; until then the compass moves on to what is left.
void KxObjective::countedOne(int& count, int needed) {
    count += 1;
    if (count >= needed) {
        ObjComplete(true);
    } else if (usePlayerCompass) {
        ActivateCompass();
    }
}

// ---- ending ------------------------------------------------------------------------------------

// A success hands the counted objects on before the manager deactivates this objective, so
// they stay in play without being switched off and on again.
void KxObjective::ObjComplete(bool isComplete) {
    if (!objectiveActive) return;
    objectiveActive = false;
    if (usePlayerCompass) DeactivateCompass();
    if (isComplete) releaseCounted();
    if (KxObjectivesManager* manager = objectivesManager.get())
        manager->ObjectiveComplete(object().name(), isComplete);
}

void KxObjective::releaseCounted() {
    SceneObject* keeper = node().parentObject();
    const auto release = [keeper](SceneObject& counted) { counted.node().setParent(keeper); };
    if (ObjectiveType == objectives::Destroy) {
        for (const ObjectRef& listed : detroyableTargets) {
            if (SceneObject* target = listed.get()) release(*target);
        }
    } else if (ObjectiveType == objectives::Kill) {
        for (const Ref<KxEnemySpawner>& spawner : enemySpawners) {
            if (spawner) release(spawner->object());
        }
        for (const Ref<KxAIController>& brain : enemies) {
            if (brain) release(brain->object());
        }
    }
}

} // namespace kx

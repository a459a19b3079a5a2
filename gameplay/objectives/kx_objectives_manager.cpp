/*
 * Runs the objectives as a loop: update waits out the pause and calls NextObjective, the started
 * objective later calls ObjectiveComplete, and that arms the next pause or marks the run clear.
 * ObjectiveManagerActive separates the two halves: while it is set update starts nothing, and
 * InitializeManager clears it again. Panel, banner and end handling all reach the objective in
 * play through currentObjective, so they depend on actualObjective staying put until the next
 * start. The HUD copies are made in onStart, and the run goes on without them where no template is
 * given.
 */
#include "gameplay/objectives/kx_objectives_manager.h"

#include "engine/scene/time.h"
#include "engine/scene/world.h"
#include "engine/ui/text.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/objectives/kx_objective.h"

namespace kx {

using namespace engine;

namespace {
// Null when the holder is unset, is gone or has no Text, so callers test the result and skip the
// write.
Text* textOn(const ObjectRef& holder) {
    SceneObject* object = holder.get();
    return object ? object->getComponent<Text>() : nullptr;
}
} // namespace

void KxObjectivesManager::describe(TypeBuilder<KxObjectivesManager>& t) {
    using M = KxObjectivesManager;
    t.field("ObjectiveManagerActive", &M::ObjectiveManagerActive);
    t.field("delayTimer", &M::delayTimer, atLeast(0));
    t.field("actualTimer", &M::actualTimer);
    t.field("delayTimerActive", &M::delayTimerActive);
    t.field("timeToShowCompleteMissionHUD", &M::timeToShowCompleteMissionHUD, atLeast(0));
    t.field("complMissionHUDTimer", &M::complMissionHUDTimer);
    t.field("complMissionHUDVisible", &M::complMissionHUDVisible);
    t.field("startingObjective", &M::startingObjective, atLeast(0));
    // The lower bound is -1 because onStart puts the index one before a startingObjective of 0.
    t.field("actualObjective", &M::actualObjective, atLeast(-1));
    t.field("allObjectivesClear", &M::allObjectivesClear);
    t.field("Objectives", &M::Objectives);
    t.field("objectivesHUD", &M::objectivesHUD);
    t.field("objectiveCompleteHUD", &M::objectiveCompleteHUD);
    t.field("actualObjectivesHUD", &M::actualObjectivesHUD);
    t.field("actualObjectivesTimerHUD", &M::actualObjectivesTimerHUD);
    t.field("actualTimerHUD", &M::actualTimerHUD);
    t.field("actualObjectiveCompleteHUD", &M::actualObjectiveCompleteHUD);
    t.field("OriginalObjectiveCompleteText", &M::OriginalObjectiveCompleteText);
    t.field("missionTitle", &M::missionTitle);
    t.field("missionDescription", &M::missionDescription);
}

// ---- set-up ------------------------------------------------------------------------------------

void KxObjectivesManager::onStart() {
    createPanel();
    createBanner();
    // NextObjective adds one before it starts anything, so the index begins one short: a start at
    // 0 gives -1 here and 0 at the first start.
    actualObjective = startingObjective - 1;
    deactivateObjectives();
}

// The panel's parts are found by name; a template without one simply does not show it.
void KxObjectivesManager::createPanel() {
    // A panel already referenced is kept, so a second copy is not made.
    if (!objectivesHUD || actualObjectivesHUD) return;
    InstantiateOptions options;
    options.parent = &object();
    options.position = Vec3(0.0f);
    options.name = kPanelName;
    SceneObject* panel = world().instantiate(objectivesHUD, options);
    if (!panel) return;
    actualObjectivesHUD = panel->ref();
    panel->setActive(false);
    if (SceneObject* background = panel->node().findChild(kTextBackground)) {
        if (SceneObject* title = background->node().findChild(kTitleText)) missionTitle = title->ref();
        if (SceneObject* description = background->node().findChild(kDescriptionText))
            missionDescription = description->ref();
    }
    if (SceneObject* box = panel->node().findChild(kTimerBox)) {
        actualObjectivesTimerHUD = box->ref();
        if (SceneObject* timer = box->node().findChild(kTimerText)) actualTimerHUD = timer->ref();
        // The box is switched off on its own, apart from the panel, so that showing the panel for
        // an objective without a time limit does not bring up the timer.
        box->setActive(false);
    }
}

void KxObjectivesManager::createBanner() {
    if (!objectiveCompleteHUD || actualObjectiveCompleteHUD) return;
    InstantiateOptions options;
    options.parent = &object();
    options.position = Vec3(0.0f);
    options.name = kBannerName;
    SceneObject* banner = world().instantiate(objectiveCompleteHUD, options);
    if (!banner) return;
    actualObjectiveCompleteHUD = banner->ref();
    // The template's wording is saved because ActivateObjectiveCompleteHUD overwrites the copy's
    // text; an objective without its own text gets this one back.
    if (const Text* text = banner->getComponentInChildren<Text>(true))
        OriginalObjectiveCompleteText = text->text;
    banner->setActive(false);
}

void KxObjectivesManager::deactivateObjectives() {
    for (const Ref<KxObjective>& objective : Objectives) {
        if (objective) objective->object().setActive(false);
    }
}

// ---- frame -------------------------------------------------------------------------------------

void KxObjectivesManager::update() {
    // The pause; without InitializeManager the first objective starts on the first frame.
    if (delayTimerActive && actualTimer > 0.0f) {
        // The frame that uses up the pause only subtracts; the start follows on the next one. With
        // a pause of 3 seconds and frames of 0.5, six frames bring the timer to 0 and the seventh
        // calls NextObjective.
        actualTimer -= time().deltaTime;
    } else if (!ObjectiveManagerActive && actualTimer <= 0.0f) {
        delayTimerActive = false;
        NextObjective();
    }
    // The banner's time.
    if (complMissionHUDVisible) {
        complMissionHUDTimer -= time().deltaTime;
        if (complMissionHUDTimer <= 0.0f) {
            complMissionHUDVisible = false;
            ActivateObjectiveCompleteHUD(false);
        }
    }
}

// ---- the run -----------------------------------------------------------------------------------

void KxObjectivesManager::InitializeManager() {
    // Clearing this flag is what lets update start the next objective once the timer is down. A
    // call during the pause starts the pause over from the full delayTimer.
    ObjectiveManagerActive = false;
    delayTimerActive = true;
    actualTimer = delayTimer;
}

void KxObjectivesManager::InitNextObjective() {
    // With three objectives, the end of index 1 gives 2 < 3 and a pause; the end of index 2 gives
    // 3 < 3, which is false, and the run is clear. ObjectiveManagerActive then stays set, so
    // update does not start anything more.
    if (actualObjective + 1 < ObjectiveCount()) {
        InitializeManager();
    } else {
        allObjectivesClear = true;
    }
}

void KxObjectivesManager::NextObjective() {
    // Cuts off a banner that outlasts the pause: with 5 seconds of banner and 3 of pause it goes
    // when the next objective starts. It comes before the index moves, so it still concerns the
    // objective that ended.
    ActivateObjectiveCompleteHUD(false);
    // Must be set before ActivateObjective. An objective that ends inside its activation gets to
    // InitializeManager, which clears the flag for the next pause; setting it afterwards would
    // undo that and the run would stand still.
    ObjectiveManagerActive = true;
    actualObjective += 1;
    if (actualObjective >= ObjectiveCount()) {
        // Nothing left to start: the run is over, so that the level's end zones count.
        allObjectivesClear = true;
        return;
    }
    KxObjective* objective = currentObjective();
    // Each missing entry costs a pause of its own: with delayTimer at 3, one gap between two
    // objectives makes 6 seconds between them.
    if (!objective) {
        // A listed objective that no longer exists is passed over like an ended one.
        InitNextObjective();
        return;
    }
    objective->object().setActive(true);
    objective->ActivateObjective();
    // An objective with nothing to count has ended inside its activation; its panel stays hidden.
    if (objective->objectiveActive && actualObjectivesHUD && missionTitle && missionDescription)
        ActivateHUD(true);
}

// Every end is logged by the objective's title and reported for player 1's resume position;
// only a failed important objective stops the run.
void KxObjectivesManager::ObjectiveComplete(const std::string&, bool isComplete) {
    // Hides the panel while the index still names the ended objective; the timer box goes with it.
    ActivateHUD(false);
    KxObjective* objective = currentObjective();
    if (objective) {
        objective->object().setActive(false);
        log().info((isComplete ? "Objective complete: " : "Objective failed: ") + objective->missionTitle);
    }
    // The index has not moved yet, so after the end of objective 1 ActualObjective() gives 2, the
    // index of the one to resume with.
    sendMessageUpwards(msg::UpdateLastPlayerPosObjective, 0);
    if (!isComplete && objective && objective->isImportant) {
        // Returning here leaves ObjectiveManagerActive set and no pause armed, so update does not
        // start another objective.
        sendMessageUpwards(msg::GameOver);
        return;
    }
    // A failure that does not end the game passes false, which hides the banner, and the run still
    // moves on to the next objective.
    ActivateObjectiveCompleteHUD(isComplete);
    InitNextObjective();
}

void KxObjectivesManager::ResumeAt(int objective) {
    // Both values are set so that the order against onStart does not matter: ResumeAt(2) gives an
    // index of 1, and onStart would work out the same 1 from startingObjective. NextObjective then
    // starts objective 2.
    startingObjective = objective;
    actualObjective = objective - 1;
}

// ---- HUD ---------------------------------------------------------------------------------------

void KxObjectivesManager::ActivateHUD(bool active) {
    const KxObjective* objective = currentObjective();
    if (objective) {
        if (Text* title = textOn(missionTitle)) title->text = objective->missionTitle;
        if (Text* description = textOn(missionDescription)) description->text = objective->missionDescription;
    }
    if (SceneObject* panel = actualObjectivesHUD.get()) panel->setActive(active);
    // useTimeLimit is read at this moment; NextObjective calls in after ActivateObjective, so a
    // limit switched on during activation still shows its timer.
    ActivateTimer(active && objective && objective->useTimeLimit);
}

void KxObjectivesManager::ActivateTimer(bool active) {
    if (SceneObject* box = actualObjectivesTimerHUD.get()) box->setActive(active);
}

void KxObjectivesManager::ActivateObjectiveCompleteHUD(bool active) {
    if (active) {
        complMissionHUDVisible = true;
        complMissionHUDTimer = timeToShowCompleteMissionHUD;
    }
    SceneObject* banner = actualObjectiveCompleteHUD.get();
    // Below 0 no objective has been started, so there is no end to announce.
    if (!banner || actualObjective < 0) return;
    banner->setActive(active);
    const KxObjective* objective = currentObjective();
    const bool ownText = objective && !objective->missionCompleteText.empty();
    if (Text* text = banner->getComponentInChildren<Text>(true))
        text->text = ownText ? objective->missionCompleteText : OriginalObjectiveCompleteText;
}

// ---- queries -----------------------------------------------------------------------------------

KxObjective* KxObjectivesManager::currentObjective() const {
    // The index can lie outside the list at both ends: -1 before a start at 0, and the list's size
    // or more once NextObjective has run past the last entry.
    if (actualObjective < 0 || actualObjective >= ObjectiveCount()) return nullptr;
    return Objectives[actualObjective].get();
}

Text* KxObjectivesManager::timerText() const {
    return textOn(actualTimerHUD);
}

} // namespace kx

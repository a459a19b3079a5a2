#pragma once

// Runs a level's objectives one after the other. It sits on the game director's object, which
// starts it with the start delay; each objective then begins after a pause of delayTimer
// seconds. While one runs, the objectives panel shows its title, description and (with a time
// limit) its timer; when one succeeds the complete banner shows for a while. Each end sends
// "UpdateLastPlayerPosObjective" with slot 0 upwards, so player 1's resume position follows the
// objectives; the failure of an important objective sends "GameOver" upwards and ends the run.
// After the last objective allObjectivesClear is set, and the director's end zones count.
//
// Indices: actualObjective is the objective in play (startingObjective - 1 before the first).
// The director sees ActualObjective() one ahead of it, the count of objectives begun, and
// resumes a level with ResumeAt at the objective it then saved.
//
// A run with nothing left to start (no objectives, or a starting index past the last) is clear
// at once, so its level can still end.

#include "engine/content/asset.h"
#include "engine/scene/component.h"
#include "engine/scene/object_ref.h"
#include "gameplay/game/kx_game_setup_objectives.h"

#include <string>
#include <vector>

namespace engine {
class Text;
}

namespace kx {

class KxObjective;

class KxObjectivesManager : public engine::Reflect<KxObjectivesManager, engine::Component>,
                            public KxGameSetupObjectives {
public:
    static constexpr const char* kTypeName = "KxObjectivesManager";
    static void describe(engine::TypeBuilder<KxObjectivesManager>& t);

    // Names the panel and banner copies get, and the parts found in the panel.
    static constexpr const char* kPanelName = "ObjectivesHUD";
    static constexpr const char* kBannerName = "ObjectivesCompleteHUD";
    static constexpr const char* kTextBackground = "WeaponBackground";
    static constexpr const char* kTitleText = "MissionTitle";
    static constexpr const char* kDescriptionText = "MissionDescription";
    static constexpr const char* kTimerBox = "TimerBlackBox";
    static constexpr const char* kTimerText = "Timer";

    bool ObjectiveManagerActive = false; // an objective has been started and the pause is over
    float delayTimer = 3.0f;             // seconds of pause before each objective
    float actualTimer = 0.0f;            // seconds left in the pause
    bool delayTimerActive = false;
    float timeToShowCompleteMissionHUD = 2.0f; // seconds the complete banner stays
    float complMissionHUDTimer = 0.0f;
    bool complMissionHUDVisible = false;
    int startingObjective = 0; // index of the first objective to run
    int actualObjective = -1;  // index of the objective in play
    bool allObjectivesClear = false;
    std::vector<engine::Ref<KxObjective>> Objectives; // in running order
    engine::TemplateRef objectivesHUD;                // the panel [opt]
    engine::TemplateRef objectiveCompleteHUD;         // the banner [opt]
    engine::ObjectRef actualObjectivesHUD;
    engine::ObjectRef actualObjectivesTimerHUD;
    engine::ObjectRef actualTimerHUD; // with the Text the running objective writes its time to
    engine::ObjectRef actualObjectiveCompleteHUD;
    std::string OriginalObjectiveCompleteText;
    engine::ObjectRef missionTitle;       // with a Text
    engine::ObjectRef missionDescription; // with a Text

    // The pause before the next objective starts counting.
    void InitializeManager();
    void NextObjective();
    // The pause before the next objective, or, after the last one, all clear.
    void InitNextObjective();
    // Called by the running objective when it ends; `Obj` names it.
    void ObjectiveComplete(const std::string& Obj, bool isComplete);
    void ActivateHUD(bool active);
    void ActivateObjectiveCompleteHUD(bool active);
    void ActivateTimer(bool active);

    // ---- what the game director uses ----------------------------------------------------------
    void StartDelay() override { InitializeManager(); }
    void ResumeAt(int objective) override;
    int ActualObjective() const override { return actualObjective + 1; }
    int ObjectiveCount() const override { return static_cast<int>(Objectives.size()); }
    bool AllObjectivesClear() const override { return allObjectivesClear; }

    // The objective in play; null before the first, after the last, or once it is gone.
    KxObjective* currentObjective() const;
    // The timer text of the panel [opt].
    engine::Text* timerText() const;

    void onStart() override;
    void update() override; // the pause and the banner time

private:
    void createPanel();
    void createBanner();
    void deactivateObjectives();
};

} // namespace kx

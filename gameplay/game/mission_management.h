#pragma once

// The mission panel of the phone game, shown when a mission ends: next mission, restart, or
// back to the main menu. When it appears it hides the in-game HUD and touch stick; in the last
// mission, and in levels that are not missions, it hides its next-mission button.

#include "engine/content/asset.h"
#include "engine/scene/component.h"
#include "engine/scene/object_ref.h"

#include <string>

namespace kx {

class KxLevelSettings;

class MissionManagement : public engine::Reflect<MissionManagement, engine::Component> {
public:
    static constexpr const char* kTypeName = "MissionManagement";
    static void describe(engine::TypeBuilder<MissionManagement>& t);

    static constexpr const char* kMainMenuScene = "MainMenu";
    static constexpr const char* kLastMission = "Mission3";
    // Objects of the mission scenes that the panel hides and finds.
    static constexpr const char* kHiddenObjects[] = {"Canvas_Stats", "Canvas_Weapon_Selected", "Joystick"};
    static constexpr const char* kNextMissionButton = "BtnNextMission";
    static constexpr const char* kMainMenuButton = "ReturnToMainMenu";

    // Optional: the level index follows the missions the panel loads.
    engine::AssetRef<KxLevelSettings> levelSettings;

    // "Mission1" -> "Mission2", "Mission2" -> "Mission3", "Mission3" -> "Mission2", by the scene
    // active when pressed; other scenes load nothing.
    void NextMission();
    // Leaves the game: the persistent player record goes and "MainMenu" loads.
    void GoToMainMenu();
    // The active scene again.
    void RestartGame();

    void onStart() override;
    void update() override;

    // The mission after `scene`; null when it is not a mission.
    static const char* nextMission(const std::string& scene);

private:
    engine::ObjectRef BtnNextMission;
    engine::ObjectRef ReturnToMainMenu;
};

} // namespace kx

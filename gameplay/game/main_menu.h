#pragma once

// The touch title menu of the phone game: its on-screen buttons start the first mission or
// quit. One second after it opens it switches off the start-up camera (the object tagged
// "MainCamera"), so the menu's own view shows.

#include "engine/content/asset.h"
#include "engine/scene/component.h"
#include "engine/scene/object_ref.h"

namespace kx {

class KxLevelSettings;
class KxPlayerSettings;

class MainMenu : public engine::Reflect<MainMenu, engine::Component> {
public:
    static constexpr const char* kTypeName = "MainMenu";
    static void describe(engine::TypeBuilder<MainMenu>& t);

    static constexpr const char* kFirstMission = "Mission1";

    engine::ObjectRef BtnStart; // the buttons call the operations below; the code reads neither
    engine::ObjectRef BtnExit;
    // Optional: the first mission starts one player on the level's own character, and the
    // level index points at it.
    engine::AssetRef<KxPlayerSettings> playersSettings;
    engine::AssetRef<KxLevelSettings> levelSettings;

    // A new game: the persistent player record goes and "Mission1" loads in the background.
    void StartGame();
    void ExitGame();

    void fixedUpdate() override;

private:
    float timer = 0.0f; // seconds since the menu opened
    bool status = true; // the start-up camera is still to be switched off
};

} // namespace kx

#include "gameplay/game/kx_player_settings.h"

namespace kx {

using namespace engine;

std::vector<std::string> KxPlayerSettings::defaultControlMap() {
    return {"Horizontal",
            "Vertical",
            "LookX",
            "LookY",
            "FireTrigger",
            "Reload",
            "EquipWeapon",
            "Sprint",
            "Aim",
            "ChangeWTrigger",
            "Roll",
            "Use",
            "Crouch",
            "ChangeWeapon",
            "Throw",
            "Fire",
            "Mouse ScrollWheel",
            "Melee"};
}

void KxPlayerSettings::describe(TypeBuilder<KxPlayerSettings>& t) {
    using S = KxPlayerSettings;
    t.field("playerName", &S::playerName);
    t.field("playerCtrlMap", &S::playerCtrlMap);
    t.field("useLives", &S::useLives);
    t.field("livesPerPlayer", &S::livesPerPlayer);
    t.field("respawnAfterDeathTimer", &S::respawnAfterDeathTimer);
    t.field("useSplitScreenForMultiplayer", &S::useSplitScreenForMultiplayer);
    t.field("singlePlayerThirdPerson", &S::singlePlayerThirdPerson);
    t.field("singlePlayerCamera", &S::singlePlayerCamera);
    t.field("thirdPersonCamera", &S::thirdPersonCamera);
    t.field("multiplayerCamera", &S::multiplayerCamera);
    t.field("UnselectedTextColor", &S::UnselectedTextColor);
    t.field("SelectedTextColor", &S::SelectedTextColor);
    t.enumField("TypeSelected", &S::TypeSelected,
                {"SinglePlayer", "Cooperative", "DeathMatch", "Survival", "TowerDefense"});
    t.field("useSinglePlayerColor", &KxPlayerSettings::useSinglePlayerColor);
    t.field("singlePlayerColor", &KxPlayerSettings::singlePlayerColor);
    t.field("useCoopPlayerColor", &KxPlayerSettings::useCoopPlayerColor);
    t.field("coopPlayerColor", &KxPlayerSettings::coopPlayerColor);
    t.field("playerColor", &KxPlayerSettings::playerColor);
    t.field("teamColor", &KxPlayerSettings::teamColor);
}

} // namespace kx

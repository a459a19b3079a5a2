// Registers every gameplay component and asset type with the engine's type registry.
#include "gameplay/gameplay_types.h"

#include "gameplay/ads/admob_ads_calling.h"
#include "gameplay/ads/call_ad.h"
#include "gameplay/actors/kx_actor.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/ai/kx_ai_controller.h"
#include "gameplay/ai/kx_enemy_spawner.h"
#include "gameplay/ai/kx_waypoints_route.h"
#include "gameplay/camera_hud/kx_3rd_person_camera.h"
#include "gameplay/camera_hud/kx_actor_hud.h"
#include "gameplay/camera_hud/kx_top_down_camera.h"
#include "gameplay/camera_hud/kx_top_down_mutiplayer_cam.h"
#include "gameplay/characters/kx_character.h"
#include "gameplay/characters/kx_character_controller.h"
#include "gameplay/characters/kx_character_ik.h"
#include "gameplay/characters/kx_character_inventory.h"
#include "gameplay/characters/kx_character_posses.h"
#include "gameplay/characters/kx_character_ragdoll.h"
#include "gameplay/characters/kx_character_weapons.h"
#include "gameplay/game/button_click.h"
#include "gameplay/game/kx_game_setup.h"
#include "gameplay/game/kx_level_settings.h"
#include "gameplay/game/kx_player_info.h"
#include "gameplay/game/kx_player_settings.h"
#include "gameplay/game/kx_spawn_point.h"
#include "gameplay/game/kx_survival_waves_setup.h"
#include "gameplay/game/kx_weapon_list.h"
#include "gameplay/game/kx_demo_load.h"
#include "gameplay/game/kx_main_menu.h"
#include "gameplay/game/kx_player_selection.h"
#include "gameplay/game/kx_title_id.h"
#include "gameplay/game/main_menu.h"
#include "gameplay/game/mission_management.h"
#include "gameplay/game/scene_link.h"
#include "gameplay/ik/automatic_foot_ik.h"
#include "gameplay/ik/leg_ik.h"
#include "gameplay/legacy/kx_enemy_ai.h"
#include "gameplay/legacy/kx_top_down_char_controller.h"
#include "gameplay/legacy/kx_top_down_char_inventory.h"
#include "gameplay/objectives/kx_end_level_zone.h"
#include "gameplay/objectives/kx_objective.h"
#include "gameplay/objectives/kx_objectives_manager.h"
#include "gameplay/objectives/kx_reach_target.h"
#include "gameplay/pickups/kx_items_spawner.h"
#include "gameplay/pickups/kx_pickup_ammo.h"
#include "gameplay/pickups/kx_pickup_grenades.h"
#include "gameplay/pickups/kx_pickup_health.h"
#include "gameplay/pickups/kx_pickup_key.h"
#include "gameplay/pickups/kx_pickup_object.h"
#include "gameplay/pickups/kx_pickup_weapon.h"
#include "gameplay/touch/gesture_feedback.h"
#include "gameplay/touch/joystick_movement.h"
#include "gameplay/touch/ortho_zoom_and_pan.h"
#include "gameplay/touch/swipe_events.h"
#include "gameplay/touch/swipe_manager.h"
#include "gameplay/turrets/kx_turret.h"
#include "gameplay/vehicles/kx_vehicle.h"
#include "gameplay/vehicles/kx_vehicle_controller.h"
#include "gameplay/vehicles/kx_vehicle_hud.h"
#include "gameplay/vehicles/kx_vehicle_orient.h"
#include "gameplay/weapons/kx_blood_splatter.h"
#include "gameplay/weapons/kx_bullet.h"
#include "gameplay/weapons/kx_decal_creator.h"
#include "gameplay/weapons/kx_weapon.h"
#include "gameplay/weapons/kx_weapon_laser_beam.h"
#include "gameplay/weapons/kx_weapon_node_helper.h"
#include "gameplay/world/kx_destroyable_actor.h"
#include "gameplay/world/kx_dungeon_door.h"
#include "gameplay/world/kx_dungeon_room.h"
#include "gameplay/world/kx_environment_zone.h"
#include "gameplay/world/kx_usable_device.h"
#include "gameplay/world/world_types.h"

// One call per class, with the class as template argument, so its header has to be included above.
// A new component or asset type needs both the include and a line here; without the line, content
// that names the type cannot be resolved. The lines are grouped differently from the includes, so
// match the two by class name and not by position.
void registerGameplayTypes() {
    using engine::registerType;
    registerType<kx::KxActor>();
    registerType<kx::KxActorUtils>();
    registerType<kx::KxCharacter>();
    registerType<kx::KxCharacterController>();
    registerType<kx::KxCharacterInventory>();
    registerType<kx::KxCharacterRagdoll>();
    registerType<kx::KxCharacterIK>();
    registerType<kx::KxCharacterPosses>();
    registerType<kx::KxCharacterWeapons>();
    registerType<kx::KxAIController>();
    registerType<kx::KxWaypointsRoute>();
    registerType<kx::KxEnemySpawner>();
    registerType<kx::KxActorHUD>();
    registerType<kx::KxTopDownCamera>();
    registerType<kx::KxTopDownMutiplayerCam>();
    registerType<kx::Kx3rdPersonCamera>();
    // The touch controls, from the joystick to zoom and pan, are registered like the other
    // components, so scenes can place them by name.
    registerType<kx::JoystickMovement>();
    registerType<kx::SwipeManager>();
    registerType<kx::SwipeEvents>();
    registerType<kx::GestureFeedback>();
    registerType<kx::OrthoZoomAndPan>();
    registerType<kx::KxGameSetup>();
    registerType<kx::ButtonClick>();
    // SceneLink is known to content as "SceneLink", the value of its kTypeName, and not by its C++
    // qualified name. Renaming that constant would break content that uses the old name.
    registerType<kx::SceneLink>();
    registerType<kx::KxPlayerSettings>();
    // Assets go through the same call as components. The entries of a KxWeaponList must be
    // templates that carry a KxWeapon, so a usable catalogue depends on the KxWeapon line further
    // down as well.
    registerType<kx::KxWeaponList>();
    registerType<kx::KxLevelSettings>();
    registerType<kx::KxSurvivalWavesSetup>();
    registerType<kx::KxPlayerInfo>();
    registerType<kx::KxSpawnPoint>();
    // AutomaticFootIK and LegIK are separate types, each with its own line. The colliders, bodies
    // and joints that AutomaticFootIK adds at a ragdoll are engine types and do not belong in this
    // list.
    registerType<kx::AutomaticFootIK>();
    registerType<kx::LegIK>();
    registerType<kx::KxBloodSplatter>();
    registerType<kx::KxWeapon>();
    registerType<kx::KxBullet>();
    registerType<kx::KxWeaponLaserBeam>();
    registerType<kx::KxWeaponNodeHelper>();
    registerType<kx::KxDecalCreator>();
    registerType<kx::KxTurret>();
    registerType<kx::KxVehicle>();
    registerType<kx::KxVehicleController>();
    registerType<kx::KxVehicleHUD>();
    registerType<kx::KxVehicleOrient>();
    registerType<kx::KxUsableDevice>();
    registerType<kx::KxEnvironmentZone>();
    registerType<kx::KxDestroyableActor>();
    registerType<kx::KxDungeonDoor>();
    registerType<kx::KxDungeonRoom>();
    registerType<kx::KxPickupObject>();
    registerType<kx::KxPickupAmmo>();
    registerType<kx::KxPickupGrenades>();
    registerType<kx::KxPickupHealth>();
    registerType<kx::KxPickupKey>();
    registerType<kx::KxPickupWeapon>();
    registerType<kx::KxItemsSpawner>();
    registerType<kx::KxEndLevelZone>();
    registerType<kx::KxObjectivesManager>();
    registerType<kx::KxObjective>();
    registerType<kx::KxReachTarget>();
    // Spelled with a capital X, unlike its neighbours; C++ names are case-sensitive, so the
    // spelling has to match the class.
    registerType<kx::KXDemoLoad>();
    registerType<kx::KxMainMenu>();
    registerType<kx::KxTitleID>();
    registerType<kx::KxPlayerSelection>();
    // Not a duplicate of KxMainMenu above: the two are different classes from different headers,
    // and content that names "MainMenu" needs this line.
    registerType<kx::MainMenu>();
    // The panel's buttons reach NextMission, GoToMainMenu and RestartGame through messages bound
    // in this type's describe.
    registerType<kx::MissionManagement>();
    registerType<kx::AdmobAdsCalling>();
    registerType<kx::CallAd>();
    // These three come from the legacy folder but are registered like the rest, so content that
    // names them can still be loaded.
    registerType<kx::KxTopDownCharController>();
    registerType<kx::KxTopDownCharInventory>();
    registerType<kx::KxEnemyAI>();
    // Types declared through world_types.h are registered by their own function. World classes
    // with a header of their own, such as KxDungeonDoor, have their lines above.
    kx::registerWorldTypes();
}

/*
 * Registers the world components with the engine in one function, one call per type, so a new
 * behaviour needs both its include and a line here.
 */
#include "gameplay/world/world_types.h"

#include "gameplay/world/kx_auto_rotate.h"
#include "gameplay/world/kx_copy_position.h"
#include "gameplay/world/kx_debug_time.h"
#include "gameplay/world/kx_demo_control.h"
#include "gameplay/world/kx_destroy_timer.h"
#include "gameplay/world/kx_door_manager.h"
#include "gameplay/world/kx_hud_animate_image_color.h"
#include "gameplay/world/kx_hud_animate_text_color.h"
#include "gameplay/world/kx_hud_lerp_bar.h"
#include "gameplay/world/kx_light_animator.h"
#include "gameplay/world/kx_light_curve_animator.h"
#include "gameplay/world/kx_look_to_camera.h"
#include "gameplay/world/kx_shadow_text.h"
#include "gameplay/world/kx_traps.h"

namespace kx {

// Has to run before content that names one of these types is loaded.
void registerWorldTypes() {
    using engine::registerType;
    // The type alone is enough here: classes such as KxTraps carry their content name in kTypeName
    // and their fields in describe().
    registerType<KxLightAnimator>();
    registerType<KxLightCurveAnimator>();
    registerType<KxHUDAnimateImageColor>();
    registerType<KxHUDAnimateTextColor>();
    registerType<KxHUDLerpBar>();
    registerType<KxLookToCamera>();
    registerType<KxShadowText>();
    registerType<KxAutoRotate>();
    registerType<KxCopyPosition>();
    registerType<KxDebugTime>();
    registerType<KxDemoControl>();
    registerType<KxDestroyTimer>();
    registerType<KxDoorManager>();
    registerType<KxTraps>();
}

} // namespace kx

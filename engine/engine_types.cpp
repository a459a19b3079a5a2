/*
 * Runs the type registration of eight subsystems in a fixed order, physics first and ads last; it
 * keeps no state itself, so repeating it relies on those calls tolerating a repeat.
 */
#include "engine/engine_types.h"

#include "engine/ads/ads_types.h"
#include "engine/anim/anim_types.h"
#include "engine/audio/audio_types.h"
#include "engine/input/input_types.h"
#include "engine/nav/nav_types.h"
#include "engine/physics/physics_types.h"
#include "engine/render/render_types.h"
#include "engine/ui/ui_types.h"

namespace engine {

void registerEngineTypes() {
    registerPhysicsTypes();
    registerNavigationTypes();
    registerAnimationTypes();
    registerRenderTypes();
    registerAudioTypes();
    registerUiTypes();
    registerInputTypes();
    registerAdsTypes();
}

} // namespace engine

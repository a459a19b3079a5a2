#pragma once

// The third-person orbit camera behind the player.

#include "gameplay/camera_hud/kx_top_down_camera.h"

namespace kx {

class KxCharacterController;

class Kx3rdPersonCamera : public engine::Reflect<Kx3rdPersonCamera, KxTopDownCamera> {
public:
    static constexpr const char* kTypeName = "Kx3rdPersonCamera";
    static void describe(engine::TypeBuilder<Kx3rdPersonCamera>& t);

    engine::Ref<KxCharacterController> playerController;
    engine::ObjectRef aimingPos; // aim reference of the player in third person
};

} // namespace kx

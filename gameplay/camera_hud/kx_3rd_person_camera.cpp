#include "gameplay/camera_hud/kx_3rd_person_camera.h"

#include "gameplay/characters/kx_character_controller.h"

namespace kx {

void Kx3rdPersonCamera::describe(engine::TypeBuilder<Kx3rdPersonCamera>& t) {
    t.field("playerController", &Kx3rdPersonCamera::playerController);
    t.field("aimingPos", &Kx3rdPersonCamera::aimingPos);
}

} // namespace kx

#pragma once

// The third-person orbit camera behind the player. The rig's node is the orbit centre: it
// eases to cameraHeight above the player's model (or onto the vehicle the player drives) and
// turns by pitch and yaw from the look axes, the mouse or the player's pad. The offset node
// below it keeps its authored height and depth (over the shoulder by playerSideOffset) and
// moves in by aimingCameraZoom.z while the player aims. The shake is the top-down rig's.

#include "gameplay/camera_hud/kx_top_down_camera.h"

namespace kx {

class KxCharacterController;

class Kx3rdPersonCamera : public engine::Reflect<Kx3rdPersonCamera, KxTopDownCamera> {
public:
    static constexpr const char* kTypeName = "Kx3rdPersonCamera";
    static void describe(engine::TypeBuilder<Kx3rdPersonCamera>& t);

    // Pitch limits of the orbit, degrees (positive looks down).
    static constexpr float kMinPitch = -35.0f;
    static constexpr float kMaxPitch = 60.0f;

    float rotationSpeed = 1.0f; // mouse look sensitivity
    engine::Ref<KxCharacterController> playerController;
    float playerDistance = 5.0f;         // content data; nothing reads it
    float cameraHeight = 0.9f;           // orbit centre above the player's model, metres
    float playerSideOffset = 0.0f;       // sideways offset of the offset node, metres
    engine::ObjectRef aimingPos;         // aim reference of the player in third person
    bool useCameraCollision = false;     // keep the offset node's collider and body simulated
    engine::Vec3 aimingCameraZoom{0.0f}; // z is added to the offset node's depth while aiming

    void onStart() override;
    void lateUpdate() override;

private:
    // Moves TargetToFollow onto the player's model (or vehicle) and eases the rig after it.
    void followPlayerStep();
    void offsetNodeStep();
    void lookStep();

    float cameraY = 0.0f; // the offset node's local height at start
    float cameraZ = 0.0f; // and its local depth
    float mouseX = 0.0f;  // accumulated yaw, degrees
    float mouseY = 0.0f;  // accumulated pitch, degrees
};

} // namespace kx

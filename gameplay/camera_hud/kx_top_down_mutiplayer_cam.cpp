/*
 * Frames several players with one camera by moving a target point and a distance offset, and
 * places walls at the edges of the view. MultiplayerCam collects the players' models and points
 * the inherited follow step at the shared target. From then on a physics step reframes, advances
 * the wall timer, computes the edge points and moves the walls, in that order, because the walls
 * use the points of the same step. Framing only writes the target's position and
 * targetHeightOffset; the rig itself eases toward both in the inherited late update. The camera is
 * looked up in onStart, and without it the walls stay where they are.
 */
#include "gameplay/camera_hud/kx_top_down_mutiplayer_cam.h"

#include "engine/physics/physics_world.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_actor_utils.h"
#include "gameplay/actors/kx_constants.h"

#include <algorithm>

namespace kx {

using namespace engine;

namespace {
constexpr const char* kTargetName = "MultiPlayerCamTarget";
constexpr int kEdgeCount = 4;                // left, right, bottom, top
constexpr float kEdgeDepth = 10.0f;          // metres in front of the camera
constexpr float kWallRayLength = 999.0f;     // metres
constexpr float kSinglePlayerOffset = -2.0f; // metres
// Lower bounds of the distance-following spread, in multiples of the range's minimum.
constexpr float kThreePlayerSpreadFactor = 2.0f;
constexpr float kFourPlayerSpreadFactor = 2.5f;

// Needs at least one point, since the sum is divided by the count; SetMultiplayerCamHeight has
// returned before this for an empty list.
Vec3 meanOf(const std::vector<Vec3>& points) {
    Vec3 sum(0.0f);
    for (const Vec3& point : points)
        sum += point;
    return sum / static_cast<float>(points.size());
}
} // namespace

void KxTopDownMutiplayerCam::describe(TypeBuilder<KxTopDownMutiplayerCam>& t) {
    using C = KxTopDownMutiplayerCam;
    t.field("Mcamera", &C::Mcamera);
    t.field("multiplayerCam", &C::multiplayerCam);
    t.field("multiplayerCamTarget", &C::multiplayerCamTarget);
    t.field("playersGO", &C::playersGO);
    t.field("targetHeightVariation", &C::targetHeightVariation);
    t.field("targetHeightDistanceFactor", &C::targetHeightDistanceFactor);
    t.field("targetHeightCorrection", &C::targetHeightCorrection);
    t.field("targetHeightLimit", &C::targetHeightLimit);
    t.field("walls", &C::walls);
    t.field("cameraBounds", &C::cameraBounds);
    t.field("camaraLimitBounds", &C::camaraLimitBounds);
    t.field("activateTimer", &C::activateTimer);
    t.field("wallActivated", &C::wallActivated);
    t.field("useCameraColisions", &C::useCameraColisions);
    t.field("lastHeight", &C::lastHeight);
}

void KxTopDownMutiplayerCam::MultiplayerCam(const std::vector<ObjectRef>& playerForCamera) {
    multiplayerCam = true;
    // A later call reuses the target object, so refreshing the players leaves no spare object in
    // the world.
    if (!multiplayerCamTarget) multiplayerCamTarget = world().createObject(kTargetName).ref();
    TargetToFollow = multiplayerCamTarget;
    cameraBounds.assign(kEdgeCount, Vec3(0.0f));
    // Each player's actor object carries its model (the object with the relay) below it.
    playersGO.clear();
    for (const ObjectRef& player : playerForCamera) {
        const SceneObject* actor = player.get();
        const KxActorUtils* relay = actor ? actor->getComponentInChildren<KxActorUtils>() : nullptr;
        if (relay) playersGO.push_back(relay->objectRef());
    }
    SetMultiplayerCamHeight();
}

std::vector<Vec3> KxTopDownMutiplayerCam::livePlayerPositions() const {
    std::vector<Vec3> positions;
    for (const ObjectRef& player : playersGO) {
        // Only the existence of the model is tested. Once it is destroyed it drops out, and the
        // next framing works with the smaller count.
        if (const SceneObject* model = player.get()) positions.push_back(model->node().position());
    }
    return positions;
}

void KxTopDownMutiplayerCam::SetMultiplayerCamHeight() {
    const std::vector<Vec3> positions = livePlayerPositions();
    const size_t count = positions.size();
    // With no model left, or with more than four, the framed point and the offset keep their last
    // values.
    if (count < 1 || count > 4) return;
    SceneObject* framed = multiplayerCamTarget.get();
    if (count == 1) {
        if (framed) framed->node().setPosition(positions.front());
        targetHeightOffset = kSinglePlayerOffset;
        return;
    }
    // Subtracting the correction moves the point the opposite way: the default of -3 puts it 3 m
    // further along x, y and z than the mean.
    if (framed) framed->node().setPosition(meanOf(positions) - Vec3(targetHeightCorrection));
    if (count == 2) {
        twoPlayerHeight();
    } else {
        // With the default minimum of 10, three players must be more than 20 m apart and four more
        // than 25 m before the distance follows them.
        spreadHeight((count == 3 ? kThreePlayerSpreadFactor : kFourPlayerSpreadFactor) *
                     targetHeightVariation.x);
    }
}

void KxTopDownMutiplayerCam::twoPlayerHeight() {
    if (useCameraColisions) return;
    const float spread = MostDistantPlayer();
    if (targetHeightVariation.x < spread && spread < targetHeightVariation.y) {
        // Saved before the overwrite, so lastHeight is one step behind. With a factor of 1,
        // spreads of 30 and then 39 set the offset to 39 and leave 30 here; a spread of 41 then
        // returns the offset to 30.
        lastHeight = targetHeightOffset;
        targetHeightOffset = spread * targetHeightDistanceFactor;
    } else {
        targetHeightOffset = lastHeight;
    }
}

void KxTopDownMutiplayerCam::spreadHeight(float lowerBound) {
    const float spread = MostDistantPlayer();
    if (lowerBound < spread && spread < targetHeightVariation.y)
        targetHeightOffset = spread * targetHeightDistanceFactor;
}

float KxTopDownMutiplayerCam::MostDistantPlayer() const {
    const std::vector<Vec3> positions = livePlayerPositions();
    float farthest = 0.0f;
    for (size_t a = 0; a < positions.size(); ++a) {
        for (size_t b = a + 1; b < positions.size(); ++b)
            farthest = std::max(farthest, distance(positions[a], positions[b]));
    }
    return farthest;
}

void KxTopDownMutiplayerCam::ActivateWalls(bool active) {
    for (const ObjectRef& wall : walls) {
        if (SceneObject* collider = wall.get()) collider->setActive(active);
    }
    wallActivated = active;
}

void KxTopDownMutiplayerCam::ResetWalls() {
    ActivateWalls(false);
    // ActivateWalls is virtual, so the flag is cleared here whatever an override does with it.
    wallActivated = false;
    activateTimer = 0.0f;
}

void KxTopDownMutiplayerCam::onStart() {
    Mcamera = engineCamera();
    SetMultiplayerCamHeight();
    // Starts at the base distance without the offset; the follow step eases the offset in
    // afterwards.
    ActualHeight = TargetHeight;
    ActivateWalls(false);
}

void KxTopDownMutiplayerCam::fixedUpdate() {
    if (!multiplayerCam) return;
    SetMultiplayerCamHeight();
    wallsTimerStep();
    edgePointsStep();
    placeWallsStep();
}

void KxTopDownMutiplayerCam::wallsTimerStep() {
    if (activateTimer <= kWallDelay) activateTimer += time().deltaTime;
    // The timer stops once it is past the delay, and wallActivated lets the walls rise once per
    // reset. If useCameraColisions is switched on after the delay, they rise in the next physics
    // step.
    if (activateTimer > kWallDelay && useCameraColisions && !wallActivated) ActivateWalls(true);
}

void KxTopDownMutiplayerCam::edgePointsStep() {
    const Camera* camera = Mcamera.get();
    if (!camera) return;
    // Viewport coordinates run from 0 to 1, so a right margin of 0.1 puts that point at x = 0.9.
    // The points lie at the middle of their edges, and the order must match that of the walls.
    const Vec3 edges[kEdgeCount] = {
        {camaraLimitBounds.x, 0.5f, kEdgeDepth},
        {1.0f - camaraLimitBounds.y, 0.5f, kEdgeDepth},
        {0.5f, camaraLimitBounds.z, kEdgeDepth},
        {0.5f, 1.0f - camaraLimitBounds.w, kEdgeDepth},
    };
    cameraBounds.resize(kEdgeCount);
    for (int i = 0; i < kEdgeCount; ++i)
        cameraBounds[i] = camera->viewportToWorldPoint(edges[i]);
}

void KxTopDownMutiplayerCam::placeWallsStep() {
    const Camera* camera = Mcamera.get();
    if (!camera || cameraBounds.size() < kEdgeCount) return;
    const PhysicsWorld& physics = world().system<PhysicsWorld>();
    const LayerMask floor = LayerMask::of(world().layers().indexOf(layer::Floor));
    const Vec3 origin = camera->node().position();
    const int count = std::min(static_cast<int>(walls.size()), kEdgeCount);
    for (int i = 0; i < count; ++i) {
        SceneObject* wall = walls[i].get();
        if (!wall) continue;
        const Ray ray{origin, normalizeOrZero(cameraBounds[i] - origin)};
        // The ray runs from the camera through the edge point down to the floor layer. If it
        // misses the floor, as it can with a flat view, the wall keeps its last position.
        if (std::optional<RayHit> hit = physics.raycast(ray, kWallRayLength, floor))
            wall->node().setPosition(Vec3(hit->point.x, 0.0f, hit->point.z));
    }
}

} // namespace kx

#pragma once

// The one camera that 2 to 4 players share on one screen. Once MultiplayerCam hands it the
// players, every physics step it moves its framed point ("MultiPlayerCamTarget", which the
// inherited follow step eases toward) to the centre of the living players and, while their
// spread stays inside targetHeightVariation, pulls back by the spread. With
// useCameraColisions it raises four invisible walls (left, right, bottom, top) where the edges
// of its view meet the floor, 3 s after the last ResetWalls, so that nobody walks out of view.

#include "engine/render/camera.h"
#include "gameplay/camera_hud/kx_top_down_camera.h"

#include <vector>

namespace kx {

class KxTopDownMutiplayerCam : public engine::Reflect<KxTopDownMutiplayerCam, KxTopDownCamera> {
public:
    static constexpr const char* kTypeName = "KxTopDownMutiplayerCam";
    static void describe(engine::TypeBuilder<KxTopDownMutiplayerCam>& t);

    // Seconds after a wall reset before the walls rise.
    static constexpr float kWallDelay = 3.0f;

    bool multiplayerCam = false;                      // shared mode, set by MultiplayerCam
    engine::ObjectRef multiplayerCamTarget;           // the framed point, created on first use
    std::vector<engine::ObjectRef> playersGO;         // the framed players' models
    engine::Vec2 targetHeightVariation{10.0f, 40.0f}; // spread range (min, max) that moves the camera
    float targetHeightDistanceFactor = 1.0f;          // distance per metre of spread
    float targetHeightCorrection = -3.0f;             // the framed point moves by minus this on each axis
    float targetHeightLimit = 5.0f;                   // content data; nothing reads it
    std::vector<engine::ObjectRef> walls;             // wall colliders: left, right, bottom, top
    std::vector<engine::Vec3> cameraBounds;           // world points of the view's four edges
    engine::Vec4 camaraLimitBounds{0.0f}; // edge margins in viewport units: left, right, bottom, top
    bool useCameraColisions = false;      // raise the walls; freezes the two-player distance

    // Starts or refreshes shared mode with these players' models. (Callers know the number of
    // players; the rig counts the live models itself.)
    void MultiplayerCam(const std::vector<engine::ObjectRef>& playerForCamera);
    // Frames the living players and sets targetHeightOffset from their spread.
    void SetMultiplayerCamHeight();
    // The largest distance between two living framed players; 0 for fewer than two.
    float MostDistantPlayer() const;
    virtual void ActivateWalls(bool active);
    // Lowers the walls; they rise again kWallDelay seconds later.
    void ResetWalls();

    void onStart() override;
    void fixedUpdate() override; // framing, walls timer, edge points, wall placement

private:
    // The positions of the framed players that still exist, in list order.
    std::vector<engine::Vec3> livePlayerPositions() const;
    // Distance offset for three or four players: the spread times the factor while it lies
    // between `lowerBound` and the range's maximum, else unchanged.
    void spreadHeight(float lowerBound);
    void twoPlayerHeight();
    void wallsTimerStep();
    void edgePointsStep();
    void placeWallsStep();

    engine::Ref<engine::Camera> Mcamera; // the engine camera below the rig, found at start
    float activateTimer = 0.0f;          // seconds since the walls were reset
    bool wallActivated = false;
    float lastHeight = 0.0f; // the two-player offset used when the spread leaves the range
};

} // namespace kx

/*
 * Drives a line renderer as a timed, fading beam. InitializeLine caches the renderer in
 * actualLine, Activate rewinds the clock and switches the line on, and SetPositions places its two
 * ends. From then on update scales both colours by the intensity curve until the time is used up,
 * then hands over to ResetLaser, which hides the line and restores its colours. SetPositions does
 * not look the renderer up itself, so an initialisation or an Activate has to come first.
 */
#include "gameplay/weapons/kx_weapon_laser_beam.h"

#include "engine/scene/time.h"

namespace kx {

using namespace engine;

void KxWeaponLaserBeam::describe(TypeBuilder<KxWeaponLaserBeam>& t) {
    t.field("isActive", &KxWeaponLaserBeam::isActive);
    t.field("timeToLive", &KxWeaponLaserBeam::timeToLive);
    t.field("actualTimeToLive", &KxWeaponLaserBeam::actualTimeToLive);
    t.field("startWidth", &KxWeaponLaserBeam::startWidth);
    t.field("endWidth", &KxWeaponLaserBeam::endWidth);
    t.field("actualIntensityCurve", &KxWeaponLaserBeam::actualIntensityCurve);
    t.field("curveTime", &KxWeaponLaserBeam::curveTime);
    t.field("actualintensity", &KxWeaponLaserBeam::actualintensity);
    t.field("actualLine", &KxWeaponLaserBeam::actualLine);
    t.field("startColor", &KxWeaponLaserBeam::startColor);
    t.field("endColor", &KxWeaponLaserBeam::endColor);
    t.field("startPointParent", &KxWeaponLaserBeam::startPointParent);
}

void KxWeaponLaserBeam::onStart() {
    InitializeLine();
}

void KxWeaponLaserBeam::InitializeLine(float widthFactor, ObjectRef initialPos) {
    if (auto* line = getComponent<LineRenderer>()) {
        actualLine = line;
        // Computed from the width fields rather than from the line's current widths, so repeated
        // calls with a factor do not compound.
        line->startWidth = startWidth * widthFactor;
        line->endWidth = endWidth * widthFactor;
    }
    startPointParent = initialPos;
}

void KxWeaponLaserBeam::InitializeLine() {
    if (auto* line = getComponent<LineRenderer>()) actualLine = line;
}

// The new display time is stored before the countdown is loaded from it, so each shot shows
// for its own time (not the previous shot's).
void KxWeaponLaserBeam::Activate(float time) {
    if (!actualLine) InitializeLine();
    timeToLive = time;
    // The reset also hides the line and clears isActive, so both must be switched on after it.
    ResetLaser();
    isActive = true;
    if (LineRenderer* line = actualLine.get()) line->setEnabled(true);
}

void KxWeaponLaserBeam::SetPositions(Vec3 start, Vec3 end) {
    LineRenderer* line = actualLine.get();
    if (!line) return;
    line->setPositionCount(2);
    line->setPosition(0, start);
    line->setPosition(1, end);
    line->material().setFloat(kTileProperty, distance(start, end));
}

void KxWeaponLaserBeam::ResetLaser() {
    LineRenderer* line = actualLine.get();
    if (line) line->setEnabled(false);
    isActive = false;
    actualTimeToLive = timeToLive;
    if (line) {
        line->startColor = startColor;
        line->endColor = endColor;
    }
    curveTime = 0.0f;
}

void KxWeaponLaserBeam::update() {
    LineRenderer* line = actualLine.get();
    if (!isActive || !line) return;
    // Tested before the countdown, so the frame that uses up the time is still drawn and the next
    // update hides the beam.
    if (actualTimeToLive <= 0.0f) {
        ResetLaser();
        return;
    }
    const float dt = time().deltaTime;
    actualTimeToLive -= dt;
    // A zero display time has no fraction to advance through: it is at its end at once.
    curveTime = timeToLive > 0.0f ? curveTime + dt / timeToLive : 1.0f;
    actualintensity = actualIntensityCurve(curveTime);
    // Scaled from the stored colours each frame; scaling the line's own colours would multiply one
    // frame's fade into the next.
    line->startColor = startColor * actualintensity;
    line->endColor = endColor * actualintensity;
}

} // namespace kx

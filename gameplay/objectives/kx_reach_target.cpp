/*
 * Turns trigger contacts into the one message an objective waits for, ObjComplete with true. Enter
 * and exit keep the list of player models inside, and updateFullness derives the count, the
 * running flag and the marker tint from it, so these change together. A reach target reports
 * straight from the enter event; a hold zone reports from update, after BeginHold has given it a
 * time and a number of players.
 */
#include "gameplay/objectives/kx_reach_target.h"

#include "engine/physics/collider.h"
#include "engine/scene/time.h"
#include "gameplay/actors/kx_constants.h"

#include <algorithm>

namespace kx {

using namespace engine;

void KxReachTarget::describe(TypeBuilder<KxReachTarget>& t) {
    using R = KxReachTarget;
    t.field("isResistZone", &R::isResistZone);
    t.field("actualTimer", &R::actualTimer);
    t.field("countTimer", &R::countTimer);
    t.field("playerCount", &R::playerCount, atLeast(0));
    t.field("totalPlayers", &R::totalPlayers, atLeast(0));
    t.field("timeReached", &R::timeReached);
    t.field("zoneTarget", &R::zoneTarget);
    t.field("activeColor", &R::activeColor);
    t.field("overrideInitialColor", &R::overrideInitialColor);
    t.field("inactiveColor", &R::inactiveColor);
    t.field("areaMesh", &R::areaMesh);
    t.field("textMesh", &R::textMesh);
    t.field("textInfo", &R::textInfo);
    t.field("textInfoContent", &R::textInfoContent);
    t.field("color", &R::color);
}

// The marker starts with the designer's inactive tint, or keeps its own and returns to it
// whenever the zone is not full. Its own tint is the material's tint property where it has one
// (the property written later), so leaving restores the look the zone started with.
void KxReachTarget::onStart() {
    for (const ObjectRef& guide : {areaMesh, textMesh}) {
        if (SceneObject* object = guide.get()) object->setActive(false);
    }
    if (MeshRenderer* marker = zoneTarget.get()) {
        if (overrideInitialColor) {
            setMarkerTint(inactiveColor);
        } else if (const Material* shared = marker->sharedMaterial()) {
            inactiveColor = shared->hasColor(kMarkerColor) ? shared->getColor(kMarkerColor) : shared->color();
        }
    }
    if (WorldText* info = textInfo.get()) info->object().setActive(false);
}

void KxReachTarget::update() {
    if (!isResistZone || timeReached) return;
    if (actualTimer > 0.0f) {
        // Leaving pauses the hold and does not reset it: if a player leaves 4 seconds into a hold
        // of 10, the remaining 6 run on when the zone is full again.
        if (countTimer) actualTimer -= time().deltaTime;
    } else if (countTimer) {
        // Set before the message goes out, and tested at the top of update, so the report is not
        // repeated on later frames.
        timeReached = true;
        sendMessageUpwards(msg::ObjComplete, true);
    }
}

void KxReachTarget::onTriggerEnter(Collider& other) {
    SceneObject& touching = other.object();
    if (!touching.compareTag(tag::Player)) return;
    // Comes before the duplicate check, so a model with several colliders can send it more than
    // once; this relies on the objective ending only once.
    if (!isResistZone) sendMessageUpwards(msg::ObjComplete, true);
    const ObjectRef player = touching.ref();
    if (std::find(playersInside_.begin(), playersInside_.end(), player) != playersInside_.end()) return;
    playersInside_.push_back(player);
    updateFullness();
}

void KxReachTarget::onTriggerExit(Collider& other) {
    const auto counted = std::find(playersInside_.begin(), playersInside_.end(), other.object().ref());
    if (counted == playersInside_.end()) return;
    playersInside_.erase(counted);
    updateFullness();
}

void KxReachTarget::BeginHold(float seconds, int players) {
    isResistZone = true;
    actualTimer = seconds;
    totalPlayers = players;
    // Must come last, since it compares the players already listed with the new totalPlayers.
    updateFullness();
}

void KxReachTarget::updateFullness() {
    playerCount = static_cast<int>(playersInside_.size());
    // With two players needed, one inside gives false and two give true. A need of 0 is met by an
    // empty zone, so the hold then runs with nobody there.
    countTimer = playerCount >= totalPlayers;
    setMarkerTint(countTimer ? activeColor : inactiveColor);
}

void KxReachTarget::setMarkerTint(const Color& tint) {
    if (MeshRenderer* marker = zoneTarget.get()) marker->material().setColor(kMarkerColor, tint);
}

} // namespace kx

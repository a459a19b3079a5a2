#pragma once

// The trigger zone of a reach or a hold objective, placed under its objective so that its
// "ObjComplete" reaches it. A reach target completes its objective as soon as a player enters.
// A hold zone (isResistZone, set by a Wait objective) counts the players inside and runs its
// hold time only while all the players it needs are there; the marker takes the active tint
// meanwhile. Once the hold time is used up the zone reports the objective done, once.
//
// Players are counted by their model, each once however many of its colliders touch the zone,
// and a model leaves the count when it leaves the trigger whatever its tag by then (a dying
// player is untagged before its collider's exit arrives).

#include "engine/core/math.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/component.h"
#include "engine/scene/object_ref.h"
#include "engine/ui/world_text.h"

#include <string>
#include <string_view>
#include <vector>

namespace kx {

class KxReachTarget : public engine::Reflect<KxReachTarget, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxReachTarget";
    static void describe(engine::TypeBuilder<KxReachTarget>& t);

    static constexpr std::string_view kMarkerColor = "_TintColor"; // the marker material's tint

    bool isResistZone = false;                    // a hold zone of a Wait objective
    float actualTimer = 0.0f;                     // seconds of hold left
    bool countTimer = false;                      // all the players needed are inside: the hold time runs
    int playerCount = 0;                          // players inside
    int totalPlayers = 1;                         // players needed inside [Limit: >= 0]
    bool timeReached = false;                     // the hold is done
    engine::Ref<engine::MeshRenderer> zoneTarget; // the zone's visible marker [opt]
    engine::Color activeColor = engine::Color::white;
    bool overrideInitialColor = false; // start with inactiveColor instead of the marker's own tint
    engine::Color inactiveColor = engine::Color::white;
    // Editor guides, hidden in play.
    engine::ObjectRef areaMesh;
    engine::ObjectRef textMesh;
    engine::Ref<engine::WorldText> textInfo;    // hidden at start [opt]
    std::string textInfoContent;                // kept as content data; nothing reads it
    engine::Color color = engine::Color::white; // colour of the editor guides

    // Makes this a hold zone of `seconds` that needs `players` inside. Players already inside
    // count at once; the hold time runs only if they are enough.
    void BeginHold(float seconds, int players);

    void onStart() override;
    void update() override; // the hold time
    void onTriggerEnter(engine::Collider& other) override;
    void onTriggerExit(engine::Collider& other) override;

private:
    void setMarkerTint(const engine::Color& tint);
    void updateFullness(); // the hold runs and the marker shows active while enough are inside

    std::vector<engine::ObjectRef> playersInside_; // the models counted in playerCount
};

} // namespace kx

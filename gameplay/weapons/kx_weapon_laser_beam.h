#pragma once

// The visible beam of a laser weapon: a two-point line from the muzzle to the point hit, shown
// for `timeToLive` seconds after each shot and faded along an intensity curve. The weapon
// places, activates and aims it; the damage is the weapon's.

#include "engine/core/curve_field.h"
#include "engine/render/line_renderer.h"
#include "engine/scene/component.h"

namespace kx {

class KxWeaponLaserBeam : public engine::Reflect<KxWeaponLaserBeam, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxWeaponLaserBeam";
    static void describe(engine::TypeBuilder<KxWeaponLaserBeam>& t);

    // The line material's float that tiles the beam texture along its length, in metres.
    static constexpr const char* kTileProperty = "_Tile";

    bool isActive = false;
    float timeToLive = 1.0f; // seconds shown, given by the weapon on each activation
    float actualTimeToLive = 0.0f;
    float startWidth = 0.5f;
    float endWidth = 0.5f;
    engine::Curve actualIntensityCurve; // intensity over the normalised display time 0..1
    float curveTime = 0.0f;
    float actualintensity = 0.0f;
    engine::Ref<engine::LineRenderer> actualLine;
    engine::Color startColor = engine::Color::white;
    engine::Color endColor = engine::Color::white;
    engine::ObjectRef startPointParent; // the weapon's muzzle, kept for reference only

    void InitializeLine(float widthFactor, engine::ObjectRef initialPos);
    void InitializeLine();
    // Shows the beam for `time` seconds, restarting the fade.
    void Activate(float time);
    void SetPositions(engine::Vec3 start, engine::Vec3 end);
    void ResetLaser();

    void onStart() override;
    void update() override;
};

} // namespace kx

#pragma once

// One entry of the main menu: its index, and the pulse it plays when selected (its local scale
// times a curve over time).

#include "engine/core/curve.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace kx {

class KxTitleID : public engine::Reflect<KxTitleID, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxTitleID";
    static void describe(engine::TypeBuilder<KxTitleID>& t);

    int menuID = 0;              // the entry's index in the menu
    engine::Curve scaleCurve;    // scale factor over seconds; empty: the scale stays
    float animationSpeed = 1.0f; // time multiplier of the curve

    // Starts the pulse from the curve's beginning.
    void StartAnim();

    void onStart() override;
    void update() override;

    bool animating() const { return animate; }

private:
    bool animate = false;
    float timer = 0.0f; // seconds since the pulse started
    engine::Vec3 initialScale{1.0f};
};

} // namespace kx

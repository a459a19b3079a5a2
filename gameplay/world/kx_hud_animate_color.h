#pragma once

// Shared part of the HUD colour pulses: every frame the widget's colour is the colour it had
// at set-up blended toward targetColor by colorCurve(t x Speed), clamped to 0..1, with t the
// game clock. Derived classes name the widget (an image or a text on the same object).

#include "engine/core/curve_field.h"
#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace engine {
class Graphic;
}

namespace kx {

class KxHUDAnimateColor : public engine::Reflect<KxHUDAnimateColor, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxHUDAnimateColor";
    static void describe(engine::TypeBuilder<KxHUDAnimateColor>& t);

    float Speed = 1.0f;
    engine::Curve colorCurve; // blend factor over time (seconds x Speed)
    engine::Color targetColor{0.0f, 0.0f, 0.0f, 1.0f};
    engine::Color tempColor;     // the colour written last
    engine::Color originalColor; // the widget's colour at set-up

    void onStart() override;
    void update() override;

protected:
    // Takes the widget on the own object into the derived class's field and returns it.
    virtual engine::Graphic* takeWidget() = 0;
    // The widget taken at set-up; null when there is none or it was removed.
    virtual engine::Graphic* widget() const = 0;
};

} // namespace kx

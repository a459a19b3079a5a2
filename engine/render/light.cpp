/*
 * Declares the light's fields for reflection; intensity and range carry a lower bound of zero,
 * while spotAngle has no limit.
 */
#include "engine/render/light.h"

namespace engine {

void Light::describe(TypeBuilder<Light>& t) {
    t.enumField("kind", &Light::kind, {"Directional", "Point", "Spot"});
    t.field("color", &Light::color);
    t.field("intensity", &Light::intensity, atLeast(0));
    t.field("range", &Light::range, atLeast(0));
    t.field("spotAngle", &Light::spotAngle);
    t.field("cullingMask", &Light::cullingMask);
}

} // namespace engine

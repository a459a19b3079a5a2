#include "gameplay/game/kx_title_id.h"

#include "engine/core/curve_field.h"
#include "engine/scene/world.h"

namespace kx {

using namespace engine;

void KxTitleID::describe(TypeBuilder<KxTitleID>& t) {
    t.field("menuID", &KxTitleID::menuID, engine::atLeast(0));
    t.field("scaleCurve", &KxTitleID::scaleCurve);
    t.field("animationSpeed", &KxTitleID::animationSpeed);
}

void KxTitleID::StartAnim() {
    animate = true;
    timer = 0.0f;
}

void KxTitleID::onStart() {
    initialScale = node().localScale();
}

// The pulse keeps running: past the curve's last key the scale holds the curve's end value.
void KxTitleID::update() {
    if (!animate || scaleCurve.empty()) return;
    timer += time().deltaTime;
    node().setLocalScale(initialScale * scaleCurve.evaluate(animationSpeed * timer));
}

} // namespace kx

/*
 * Eases this node's scale toward the reference's, carrying the eased value from frame to frame in
 * ActualScale.
 */
#include "gameplay/world/kx_hud_lerp_bar.h"

#include "engine/scene/field_traits.h"
#include "engine/scene/time.h"

namespace kx {

using namespace engine;

void KxHUDLerpBar::describe(TypeBuilder<KxHUDLerpBar>& t) {
    t.field("ReferenceGO", &KxHUDLerpBar::ReferenceGO);
    t.field("Speed", &KxHUDLerpBar::Speed);
    t.field("ActualScale", &KxHUDLerpBar::ActualScale);
}

void KxHUDLerpBar::onStart() {
    if (SceneObject* reference = ReferenceGO.get()) node().setLocalScale(reference->node().localScale());
}

void KxHUDLerpBar::update() {
    SceneObject* reference = ReferenceGO.get();
    if (!reference) return;
    // With Speed 1 and a frame of 0.1 s, a scale of 1 trailing one of 0.5 becomes 0.95.
    ActualScale = lerp(ActualScale, reference->node().localScale(), time().deltaTime * Speed);
    node().setLocalScale(ActualScale);
}

} // namespace kx

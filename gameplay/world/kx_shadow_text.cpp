/*
 * Mirrors the string and visibility of another object's label into the Text on this object.
 */
#include "gameplay/world/kx_shadow_text.h"

#include "engine/scene/field_traits.h"

namespace kx {

using namespace engine;

void KxShadowText::describe(TypeBuilder<KxShadowText>& t) {
    t.field("text", &KxShadowText::text);
    t.field("textComponent", &KxShadowText::textComponent);
}

void KxShadowText::onStart() {
    textComponent = getComponent<Text>();
}

void KxShadowText::update() {
    SceneObject* label = text.get();
    Text* shadow = textComponent.get();
    if (!label || !shadow) return;
    // Switching the Text and not the whole object leaves this component running, so it can show
    // the shadow again.
    shadow->setEnabled(label->activeInHierarchy());
    if (const Text* source = label->getComponent<Text>()) shadow->text = source->text;
}

} // namespace kx

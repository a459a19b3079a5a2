#pragma once

// A drop shadow for a label: every frame the text widget on this object copies the string of
// the `text` object's widget and is shown exactly while that object is active.

#include "engine/scene/component.h"
#include "engine/ui/text.h"

namespace kx {

class KxShadowText : public engine::Reflect<KxShadowText, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxShadowText";
    static void describe(engine::TypeBuilder<KxShadowText>& t);

    engine::ObjectRef text;                  // the label to mirror; unset: nothing changes
    engine::Ref<engine::Text> textComponent; // the shadow, taken from the object at set-up

    void onStart() override;
    void update() override;
};

} // namespace kx

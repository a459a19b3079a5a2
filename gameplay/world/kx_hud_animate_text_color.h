#pragma once

// Pulses the colour of the text widget on its object (see KxHUDAnimateColor).

#include "engine/ui/text.h"
#include "gameplay/world/kx_hud_animate_color.h"

namespace kx {

class KxHUDAnimateTextColor : public engine::Reflect<KxHUDAnimateTextColor, KxHUDAnimateColor> {
public:
    static constexpr const char* kTypeName = "KxHUDAnimateTextColor";
    static void describe(engine::TypeBuilder<KxHUDAnimateTextColor>& t);

    engine::Ref<engine::Text> textComponent; // taken from the object at set-up

protected:
    engine::Graphic* takeWidget() override;
    engine::Graphic* widget() const override { return textComponent.get(); }
};

} // namespace kx

#pragma once

// Pulses the colour of the image widget on its object (see KxHUDAnimateColor).

#include "engine/ui/image.h"
#include "gameplay/world/kx_hud_animate_color.h"

namespace kx {

class KxHUDAnimateImageColor : public engine::Reflect<KxHUDAnimateImageColor, KxHUDAnimateColor> {
public:
    static constexpr const char* kTypeName = "KxHUDAnimateImageColor";
    static void describe(engine::TypeBuilder<KxHUDAnimateImageColor>& t);

    engine::Ref<engine::Image> imageComponent; // taken from the object at set-up

protected:
    engine::Graphic* takeWidget() override;
    engine::Graphic* widget() const override { return imageComponent.get(); }
};

} // namespace kx

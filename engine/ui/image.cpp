/*
 * Exposes an image's sprite and fill settings to reflection.
 */
#include "engine/ui/image.h"

#include "engine/scene/field_traits.h"

#include <algorithm>

namespace engine {

void Image::describe(TypeBuilder<Image>& t) {
    t.field("sprite", &Image::sprite);
    t.enumField("imageType", &Image::imageType, {"Simple", "Filled"});
    t.enumField("fillMethod", &Image::fillMethod, {"Horizontal", "Vertical", "Radial"});
    t.field("fillAmount", &Image::fillAmount, between(0, 1));
}

void Image::setFillAmount(float amount) {
    // 1.3 is stored as 1 and -0.2 as 0; direct writes to the public field bypass this.
    fillAmount = std::clamp(amount, 0.0f, 1.0f);
}

} // namespace engine

#pragma once

#include "engine/ui/graphic.h"

#include <string>

namespace engine {

// A sprite or a flat colour in a widget's rect. A Filled image draws only `fillAmount` (0..1)
// of itself, cut along `fillMethod` from its left / bottom edge, or clockwise from the top
// for Radial.
class Image : public Reflect<Image, Graphic> {
public:
    static constexpr const char* kTypeName = "Image";
    static void describe(TypeBuilder<Image>& t);

    enum class ImageType { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial };

    std::string sprite; // sprite name in content; empty draws the colour alone
    ImageType imageType = ImageType::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.0f;

    // Clamped to 0..1.
    void setFillAmount(float amount);
};

} // namespace engine

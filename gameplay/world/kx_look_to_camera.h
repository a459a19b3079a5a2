#pragma once

// A billboard: every frame its rotation becomes the main camera's, so it faces the view.

#include "engine/scene/component.h"

namespace kx {

class KxLookToCamera : public engine::Reflect<KxLookToCamera, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxLookToCamera";

    void update() override;
};

} // namespace kx

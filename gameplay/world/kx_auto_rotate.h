#pragma once

// Spins its object about its own axes by Direction x Speed degrees per second (Euler x, y, z).

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace kx {

class KxAutoRotate : public engine::Reflect<KxAutoRotate, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxAutoRotate";
    static void describe(engine::TypeBuilder<KxAutoRotate>& t);

    float Speed = 1.0f;
    engine::Vec3 Direction{0.0f, 1.0f, 0.0f}; // degrees per second at Speed 1

    void update() override;
};

} // namespace kx

#pragma once

// Sits on an effect template (a blood pool, a scorch mark). When the effect appears it casts
// one ray, downward by default, and leaves a randomly turned and scaled decal on what it meets,
// attached to it so that the decal moves with it.

#include "engine/core/math.h"
#include "engine/scene/component.h"

namespace kx {

class KxDecalCreator : public engine::Reflect<KxDecalCreator, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxDecalCreator";
    static void describe(engine::TypeBuilder<KxDecalCreator>& t);

    engine::TemplateRef DecalMesh;
    engine::Vec3 Direction{0.0f, -1.0f, 0.0f};
    engine::Vec3 Offset{0.0f, 0.05f, 0.0f}; // added to the point hit
    float RandomRotation = 180.0f;          // degrees about the vertical, within +- this
    float RandomScale = 1.0f;               // extra scale within [0, this] on all axes

    void onStart() override;
};

} // namespace kx

#pragma once

// Sits beside the animator on an AI model and hands the animation's root motion to the AI
// controller that drives the model, so that the navigation agent moves the model by it (the
// animation system gives root motion only to components on the animator's own object).

#include "engine/scene/component.h"

namespace kx {

class KxAIController;

class KxAIControllerRootMotion : public engine::Reflect<KxAIControllerRootMotion, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxAIControllerRootMotion";
    static void describe(engine::TypeBuilder<KxAIControllerRootMotion>& t);

    engine::Ref<KxAIController> brain; // set by the controller that adds this component

    bool receivesRootMotion() const override { return true; }
    void onAnimatorMove() override;
};

} // namespace kx

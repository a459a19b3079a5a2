#pragma once

// Procedural foot placement for many-legged walkers; at its owner's death it lets the legs go.

#include "engine/scene/component.h"

namespace kx {

class AutomaticFootIK : public engine::Reflect<AutomaticFootIK, engine::Component> {
public:
    static constexpr const char* kTypeName = "AutomaticFootIK";

    void InitiateRagdoll() { ragdollInitiated_ = true; }
    bool ragdollInitiated() const { return ragdollInitiated_; }

private:
    bool ragdollInitiated_ = false;
};

} // namespace kx

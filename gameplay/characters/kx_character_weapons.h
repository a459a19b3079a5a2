#pragma once

// A place-holder component that models may carry; it has no fields and no behaviour.

#include "engine/scene/component.h"

namespace kx {

class KxCharacterWeapons : public engine::Reflect<KxCharacterWeapons, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxCharacterWeapons";
    static void describe(engine::TypeBuilder<KxCharacterWeapons>&) {}
};

} // namespace kx

#pragma once

// Marks whether a model belongs to a player or to an AI character. Nothing reads it yet; it
// has no behaviour of its own.

#include "engine/scene/component.h"

namespace kx {

class KxCharacterPosses : public engine::Reflect<KxCharacterPosses, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxCharacterPosses";
    static void describe(engine::TypeBuilder<KxCharacterPosses>& t);

    enum class characterType { player = 0, AI = 1 };

    characterType charType = characterType::player;
};

} // namespace kx

#pragma once

#include "engine/scene/field_traits.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

// The 32 named layers of a world. Layer 0 is "Default"; the rest are named by the game.
class Layers {
public:
    static constexpr int kCount = 32;
    Layers() { names_[0] = "Default"; }

    void setName(int index, std::string name);
    const std::string& name(int index) const;
    // -1 when no layer has that name.
    int indexOf(std::string_view name) const;

private:
    std::array<std::string, kCount> names_;
};

// A set of layers, as a bit per layer.
struct LayerMask {
    uint32_t bits = 0;

    static LayerMask all() { return {0xFFFFFFFFu}; }
    static LayerMask of(int layer) { return {layer >= 0 && layer < 32 ? (1u << layer) : 0u}; }
    bool contains(int layer) const { return layer >= 0 && layer < 32 && (bits & (1u << layer)) != 0; }
    LayerMask operator|(LayerMask other) const { return {bits | other.bits}; }
    LayerMask operator~() const { return {~bits}; }
    friend bool operator==(LayerMask, LayerMask) = default;
};

// Content writes a mask as an integer or as a list of layer names.
template <> struct FieldTraits<LayerMask> : ValueCopy<LayerMask> {
    static bool read(LayerMask& field, const nlohmann::json& value, ReadContext& context, std::string& error);
    static nlohmann::json write(const LayerMask& field) { return field.bits; }
};

} // namespace engine

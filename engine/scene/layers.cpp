/*
 * Maps layer names to indices and reads layer masks from content. Names in a mask are looked up in
 * the world's layers at the moment of reading, so a layer must be named before content that
 * mentions it is read.
 */
#include "engine/scene/layers.h"

#include "engine/scene/object_ref.h"
#include "engine/scene/world.h"

namespace engine {

// An index outside 0..31 is ignored. Names are not checked for duplicates; indexOf returns the
// lowest match.
void Layers::setName(int index, std::string name) {
    if (index >= 0 && index < kCount) names_[index] = std::move(name);
}

const std::string& Layers::name(int index) const {
    // Static, so the returned reference stays valid after the call.
    static const std::string none;
    return index >= 0 && index < kCount ? names_[index] : none;
}

int Layers::indexOf(std::string_view name) const {
    for (int i = 0; i < kCount; ++i) {
        // Unnamed layers are skipped, so looking up "" gives -1 and not the first unnamed layer.
        if (!names_[i].empty() && names_[i] == name) return i;
    }
    return -1;
}

bool FieldTraits<LayerMask>::read(LayerMask& field, const nlohmann::json& value, ReadContext& context,
                                  std::string& error) {
    if (value.is_number_integer()) {
        // Read as unsigned only when it fits 32 bits, so a mask never wraps to other layers.
        const bool fits = value.is_number_unsigned()
                              ? value.get<uint64_t>() <= UINT32_MAX
                              : value.get<int64_t>() >= 0 && value.get<int64_t>() <= UINT32_MAX;
        if (!fits) {
            error = "expected a layer list or an integer mask from 0 to " + std::to_string(UINT32_MAX);
            return false;
        }
        field.bits = static_cast<uint32_t>(value.get<uint64_t>());
        return true;
    }
    if (!value.is_array()) {
        error = "expected a layer list or an integer mask";
        return false;
    }
    // Names add up as bits: layers 0 and 3 give 1 | 8 = 9. An empty list gives an empty mask.
    LayerMask mask;
    for (const auto& entry : value) {
        if (!entry.is_string()) {
            error = "expected layer names";
            return false;
        }
        int layer = context.world().layers().indexOf(entry.get<std::string>());
        if (layer < 0) {
            error = "unknown layer \"" + entry.get<std::string>() + "\"";
            return false;
        }
        mask = mask | LayerMask::of(layer);
    }
    field = mask;
    return true;
}

} // namespace engine

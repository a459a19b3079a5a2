#pragma once

// The input map asset: the named axes and buttons that gameplay reads. Several entries may
// share a name; they are alternatives and the strongest value wins (see InputBinding).
//
//   {"version": 1, "type": "InputMap", "bindings": [{"name": "Horizontal", "positiveKeys": ["D"], ...}]}

#include "engine/content/asset.h"
#include "engine/input/input_binding.h"

#include <string_view>
#include <vector>

namespace engine {

class InputMap : public Reflect<InputMap, Asset> {
public:
    static constexpr const char* kTypeName = "InputMap";
    static void describe(TypeBuilder<InputMap>& t);

    std::vector<InputBinding> bindings;

    bool has(std::string_view name) const;

    // Refuses a binding that names a control the devices do not know (see InputBinding::check);
    // `path` is "bindings[<index>].<field>".
    bool onLoaded(std::string& path, std::string& reason) override;
};

} // namespace engine

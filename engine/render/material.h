#pragma once

// A surface look: the name of the shader that draws it and its named colour and float
// properties. A material file under content/materials/ is a shared asset:
//   {"version": 1, "type": "Material", "shader": "Character",
//    "colors": {"_Color": [1, 1, 1]}, "floats": {"_DamageFX": 0}}
// Renderers that change a property do it on their own copy (Renderer::material()), so the
// asset stays as loaded for every other renderer.

#include "engine/content/asset.h"
#include "engine/core/math.h"
#include "engine/render/property_table.h"

#include <string>
#include <string_view>

namespace engine {

class Material : public Reflect<Material, Asset> {
public:
    static constexpr const char* kTypeName = "Material";
    static void describe(TypeBuilder<Material>& t);

    // The property that `color()` reads and writes.
    static constexpr std::string_view kMainColor = "_Color";

    Material() = default;
    // A copy with the same look and properties; the copy is not a content asset (empty path).
    Material(const Material& other);
    Material& operator=(const Material&) = delete;

    const std::string& shader() const { return shader_; }
    void setShader(std::string shader) { shader_ = std::move(shader); }

    // True when the material has a colour or a float of that name.
    bool hasProperty(std::string_view name) const;
    bool hasColor(std::string_view name) const { return colors_.contains(name); }
    bool hasFloat(std::string_view name) const { return floats_.contains(name); }

    // Unknown names read transparent black / 0. Setting an unknown name adds the property.
    Color getColor(std::string_view name) const { return colors_.get(name, Color::clear); }
    float getFloat(std::string_view name) const { return floats_.get(name, 0.0f); }
    void setColor(std::string_view name, const Color& value) { colors_.set(name, value); }
    void setFloat(std::string_view name, float value) { floats_.set(name, value); }

    // "_Color"; white when the material has none.
    Color color() const { return colors_.get(kMainColor, Color::white); }
    void setColor(const Color& value) { colors_.set(kMainColor, value); }

    const PropertyTable<Color>& colors() const { return colors_; }
    const PropertyTable<float>& floats() const { return floats_; }

private:
    std::string shader_ = "Default";
    PropertyTable<Color> colors_;
    PropertyTable<float> floats_;
};

} // namespace engine

#pragma once

// What templates and component types give an object before a scene file overrides anything:
// each template's root pose, child count and component field values (as the loader builds
// them, in a scratch world of its own), and each component type's reflected defaults.
// Built once per path and kept; the catalog assumes template files do not change while open.
// Numbers are given at float precision, as the fields hold them (0.1, not 0.10000000149).

#include "engine/core/math.h"

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace kx::editor {

struct TemplateComponent {
    std::string type;
    nlohmann::ordered_json fields; // every declared field, as the reflection writes it
};

struct TemplateSummary {
    engine::Vec3 position{0.0f};
    engine::Vec3 rotation{0.0f}; // Euler degrees
    engine::Vec3 scale{1.0f};
    int childCount = 0;
    std::vector<TemplateComponent> components;
};

class TemplateCatalog {
public:
    explicit TemplateCatalog(std::string contentRoot);
    ~TemplateCatalog();

    // Null when the template does not load (the loader's message is then in `lastError`).
    const TemplateSummary* find(const std::string& templatePath);
    const std::string& lastError() const { return lastError_; }

    // A component type's fields at their defaults; null for a type content may not name.
    const nlohmann::ordered_json* defaults(const std::string& componentType);

    // Template files below templates/, content-relative and sorted (the editor's palette).
    std::vector<std::string> templatePaths() const;

private:
    std::string contentRoot_;
    std::unique_ptr<engine::World> world_;
    std::map<std::string, std::optional<TemplateSummary>> summaries_;
    std::map<std::string, std::optional<nlohmann::ordered_json>> defaults_;
    std::string lastError_;
};

} // namespace kx::editor

/*
 * Loads templates and builds default components in a private engine world, then keeps their values
 * as plain data keyed by path or type name. Both lookups store an empty optional for a failure, so
 * a path or type that failed once gives null again without another attempt. Entries are never
 * erased and map nodes do not move, so returned pointers stay valid as long as the catalog. The
 * list of template paths is not kept: each call reads the folder again.
 */
#include "editor/template_catalog.h"

#include "editor/json_numbers.h"
#include "engine/content/content_store.h"
#include "engine/scene/component.h"
#include "engine/scene/world.h"

#include <algorithm>
#include <filesystem>

namespace kx::editor {

TemplateCatalog::TemplateCatalog(std::string contentRoot)
    : contentRoot_(std::move(contentRoot)), world_(std::make_unique<engine::World>(contentRoot_)) {
    world_->log().setConsoleEnabled(false);
}

TemplateCatalog::~TemplateCatalog() = default;

namespace {
// Entries follow the object's component order, and a type that occurs twice gets two entries.
std::vector<TemplateComponent> componentsOf(const engine::SceneObject& object) {
    std::vector<TemplateComponent> out;
    for (const auto& component : object.components()) {
        const engine::TypeInfo& type = component->typeInfo();
        out.push_back({type.name(), floatPrecision(nlohmann::ordered_json(type.fieldsToJson(*component)))});
    }
    return out;
}
} // namespace

const TemplateSummary* TemplateCatalog::find(const std::string& templatePath) {
    auto it = summaries_.find(templatePath);
    if (it == summaries_.end()) {
        std::optional<TemplateSummary> summary;
        engine::TemplateRef root = world_->content().loadTemplate(templatePath);
        if (const engine::SceneObject* object = root.get()) {
            const engine::Node& node = object->node();
            summary = TemplateSummary{node.localPosition(), node.localEulerAngles(), node.localScale(),
                                      node.childCount(), componentsOf(*object)};
        } else {
            // Copy the message now, since the world's last error can change with the next load.
            const auto& error = world_->content().lastError();
            lastError_ = error ? error->message() : "template \"" + templatePath + "\" failed to load";
        }
        it = summaries_.emplace(templatePath, std::move(summary)).first;
    }
    return it->second ? &*it->second : nullptr;
}

const nlohmann::ordered_json* TemplateCatalog::defaults(const std::string& componentType) {
    auto it = defaults_.find(componentType);
    if (it == defaults_.end()) {
        std::optional<nlohmann::ordered_json> fields;
        const engine::TypeInfo* type = engine::TypeRegistry::instance().find(componentType);
        // Unknown names, types that are not components and types that cannot be created all end up
        // cached as null.
        if (type && type->isA(engine::Component::staticType()) && type->canCreate()) {
            // On a template object, so no creation callback runs.
            engine::SceneObject& holder = world_->createTemplateObject("Defaults", nullptr);
            if (engine::Component* component = holder.addComponent(*type))
                fields = floatPrecision(nlohmann::ordered_json(type->fieldsToJson(*component)));
            // The values are already copied into JSON, so the holder can go; otherwise one would
            // stay in the world per type asked for.
            world_->destroyImmediate(holder);
        }
        it = defaults_.emplace(componentType, std::move(fields)).first;
    }
    return it->second ? &*it->second : nullptr;
}

std::vector<std::string> TemplateCatalog::templatePaths() const {
    namespace fs = std::filesystem;
    std::vector<std::string> paths;
    const fs::path root(contentRoot_);
    std::error_code ec;
    // A missing templates folder sets `ec` and gives an empty list; an error while advancing ends
    // the walk with the paths found so far.
    for (auto it = fs::recursive_directory_iterator(root / "templates", ec); !ec && it != fs::end(it);
         it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".json")
            paths.push_back(fs::relative(it->path(), root).generic_string());
    }
    // Directory iteration has no specified order.
    std::sort(paths.begin(), paths.end());
    return paths;
}

} // namespace kx::editor

/*
 * Builds scene objects and components in the world from parsed JSON, then fills in the component
 * fields. buildObject() walks an object tree depth first, creates the objects, applies their own
 * keys and queues one entry per listed component; readAllFields() works through that queue. The
 * queue points into the caller's JSON, so the document must stay alive and unchanged between the
 * two calls. Failures are kept in error_ and signalled by null or false, after which the caller
 * runs discard() to remove the partial result.
 */
#include "engine/content/content_reader.h"

#include "engine/content/content_limits.h"
#include "engine/scene/field_traits.h"
#include "engine/scene/world.h"

#include <set>

namespace engine {

namespace {
// A key listed here but handled neither in buildObject() nor in applyObjectKeys() would be
// accepted and silently ignored, so extend both places together.
const std::set<std::string> kObjectKeys = {"name",       "id",       "tag",      "layer",
                                           "active",     "position", "rotation", "scale",
                                           "components", "children", "template"};
} // namespace

ContentReader::ContentReader(ContentStore& store, World& world, std::string file)
    : store_(store), world_(world), file_(std::move(file)) {
    // Copied from the member, because the parameter has already been moved from.
    error_.file = file_;
}

// Returns false so that a caller can record the error and leave in one statement.
bool ContentReader::fail(const std::string& path, const std::string& reason) {
    error_.path = path;
    error_.reason = reason;
    return false;
}

SceneObject* ContentReader::buildObject(const nlohmann::json& desc, SceneObject* parent,
                                        const std::string& path) {
    if (!desc.is_object()) {
        fail(path, "expected an object description");
        return nullptr;
    }
    // Unknown keys are refused before this object is created, so a misspelt key is an error and
    // not a silently missing setting.
    for (auto it = desc.begin(); it != desc.end(); ++it) {
        if (!kObjectKeys.count(it.key())) {
            fail(path + "." + it.key(), "unknown key of an object description");
            return nullptr;
        }
    }
    SceneObject* object = nullptr;
    if (auto it = desc.find("template"); it != desc.end()) {
        if (!it->is_string()) {
            fail(path + ".template", "expected a template path");
            return nullptr;
        }
        TemplateRef source;
        std::string reason;
        if (!store_.loadTemplateChecked(it->get<std::string>(), source, reason)) {
            fail(path + ".template", reason);
            return nullptr;
        }
        object = world_.copyTrees({source.get()}, parent, true).front();
    } else {
        // A "name" that is not a string gets the default here and is then rejected by
        // applyObjectKeys().
        std::string name = "Object";
        if (auto n = desc.find("name"); n != desc.end() && n->is_string()) name = n->get<std::string>();
        object = &world_.createTemplateObject(name, parent);
    }
    // Only roots are recorded, and before any later step can fail, so discard() also finds a
    // half-built tree.
    if (!parent) built_.push_back(object->ref());
    if (!applyObjectKeys(*object, desc, path)) return nullptr;

    if (auto it = desc.find("components"); it != desc.end()) {
        if (!addComponents(*object, *it, path + ".components", desc.contains("template"))) return nullptr;
    }
    if (auto it = desc.find("children"); it != desc.end()) {
        if (!it->is_array()) {
            fail(path + ".children", "expected a list of object descriptions");
            return nullptr;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            if (!buildObject((*it)[i], object, path + ".children[" + std::to_string(i) + "]")) return nullptr;
        }
    }
    return object;
}

// Touches only what the description mentions, so a template copy keeps its other values.
// "template", "components" and "children" match no branch here because buildObject() handles them.
bool ContentReader::applyObjectKeys(SceneObject& object, const nlohmann::json& desc,
                                    const std::string& path) {
    std::string reason;
    for (auto it = desc.begin(); it != desc.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& value = it.value();
        const std::string at = path + "." + key;
        if (key == "name") {
            if (!value.is_string()) return fail(at, "expected a string");
            object.setName(value.get<std::string>());
        } else if (key == "id") {
            if (!value.is_string() || value.get<std::string>().empty())
                return fail(at, "expected a non-empty string");
            // emplace() leaves an existing entry alone and reports it, which is how a duplicate
            // shows. The map spans the whole reader, so ids must be unique across the file's
            // object trees, not just among siblings.
            if (!ids_.emplace(value.get<std::string>(), object.ref()).second) {
                return fail(at, "duplicate id " + excerpt(value));
            }
        } else if (key == "tag") {
            if (!value.is_string()) return fail(at, "expected a string");
            if (!store_.tagKnown(value.get<std::string>())) {
                return fail(at, "unknown tag " + excerpt(value));
            }
            object.setTag(value.get<std::string>());
        } else if (key == "layer") {
            // Stays -1, and so is refused below, for a wrong type, a fraction or an index out of
            // range.
            int layer = -1;
            // Compared as JSON numbers first, so a huge index cannot wrap into range.
            if (value.is_number_integer() && value >= 0 && value < Layers::kCount) layer = value.get<int>();
            if (value.is_string()) layer = world_.layers().indexOf(value.get<std::string>());
            if (layer < 0 || layer >= Layers::kCount) return fail(at, "unknown layer " + excerpt(value));
            object.setLayer(layer);
        } else if (key == "active") {
            if (!value.is_boolean()) return fail(at, "expected true or false");
            object.setActive(value.get<bool>());
        } else if (key == "position") {
            Vec3 p;
            if (!FieldTraits<Vec3>::read(p, value, *this, reason)) return fail(at, reason);
            object.node().setLocalPosition(p);
        } else if (key == "rotation") {
            Quat q;
            if (!FieldTraits<Quat>::read(q, value, *this, reason)) return fail(at, reason);
            object.node().setLocalRotation(q);
        } else if (key == "scale") {
            Vec3 s;
            float uniform = 1.0f;
            if (value.is_number()) {
                if (!FieldTraits<float>::read(uniform, value, *this, reason)) return fail(at, reason);
                s = Vec3(uniform);
            } else if (!FieldTraits<Vec3>::read(s, value, *this, reason)) {
                return fail(at, reason);
            }
            object.node().setLocalScale(s);
        }
    }
    return true;
}

bool ContentReader::addComponents(SceneObject& object, const nlohmann::json& list, const std::string& path,
                                  bool overrides) {
    if (!list.is_array()) return fail(path, "expected a list of components");
    for (size_t i = 0; i < list.size(); ++i) {
        const nlohmann::json& desc = list[i];
        const std::string at = path + "[" + std::to_string(i) + "]";
        if (!desc.is_object()) return fail(at, "expected a component description");
        // The type is named by "component", or by "type" when the component has no field of that name.
        const char* typeKey = desc.contains("component") ? "component" : "type";
        auto typeName = desc.find(typeKey);
        if (typeName == desc.end() || !typeName->is_string()) {
            return fail(at + "." + typeKey, "missing component type");
        }
        const TypeInfo* type = TypeRegistry::instance().find(typeName->get<std::string>());
        if (!type || !type->isA(Component::staticType()) || !type->canCreate()) {
            return fail(at + "." + typeKey, "unknown component type " + excerpt(*typeName));
        }
        if (auto enabled = desc.find("enabled"); enabled != desc.end() && !enabled->is_boolean()) {
            return fail(at + ".enabled", "expected true or false");
        }
        // In a template instance, a listed type overrides the fields of the first such component.
        Component* component = overrides ? object.getComponent(*type) : nullptr;
        // With overrides, listing a type twice reaches the same component twice and the later
        // entry's fields are read last. Without overrides, two entries ask for two components.
        if (!component) component = object.addComponent(*type);
        if (!component) return fail(at + ".type", "cannot create \"" + type->name() + "\"");
        if (auto enabled = desc.find("enabled"); enabled != desc.end())
            component->setEnabled(enabled->get<bool>());
        // Only "enabled" is applied now; the other fields wait until the objects they may refer to
        // exist.
        pending_.push_back({Ref<Component>(component), &desc, at});
    }
    return true;
}

bool ContentReader::readAllFields() {
    for (const PendingFields& entry : pending_) {
        Component* component = entry.component.get();
        if (!component) continue;
        std::string reason;
        const bool namedByComponentKey = entry.desc->contains("component");
        // These keys were consumed by addComponents(). When "component" names the type, "type" is
        // not skipped and is read as an ordinary field.
        const std::vector<std::string_view> skip = namedByComponentKey
                                                       ? std::vector<std::string_view>{"component", "enabled"}
                                                       : std::vector<std::string_view>{"type", "enabled"};
        if (!component->typeInfo().readFields(*component, *entry.desc, *this, reason, skip)) {
            // reason is "Key: why" or "Key.sub: why"
            auto colon = reason.find(": ");
            std::string key = colon == std::string::npos ? reason : reason.substr(0, colon);
            std::string why = colon == std::string::npos ? "invalid value" : reason.substr(colon + 2);
            return fail(entry.path + "." + key, why);
        }
    }
    return true;
}

// Goes through references, so a root that is already gone is skipped. error_ is left as it was.
void ContentReader::discard() {
    for (const ObjectRef& ref : built_) {
        if (SceneObject* object = ref.get()) world_.destroyImmediate(*object);
    }
    built_.clear();
    pending_.clear();
}

bool ContentReader::resolveObject(const std::string& reference, ObjectRef& out, std::string& error) {
    if (!reference.starts_with("@")) {
        error = "expected \"@id\", got " + excerpt(reference);
        return false;
    }
    // ids_ is filled by buildObject(), so a lookup succeeds only for objects already built.
    // "@door" looks up "door"; a bare "@" finds nothing, because empty ids are refused.
    auto it = ids_.find(reference.substr(1));
    if (it == ids_.end()) {
        error = "no object with id " + excerpt(reference.substr(1)) + " in this file";
        return false;
    }
    out = it->second;
    return true;
}

// May start another reader for the other file. Its failure comes back as text and becomes part of
// this file's error instead of being logged on its own.
bool ContentReader::loadTemplate(const std::string& path, TemplateRef& out, std::string& error) {
    return store_.loadTemplateChecked(path, out, error);
}

bool ContentReader::loadAsset(const std::string& path, const TypeInfo& type, Reflected*& out,
                              std::string& error) {
    return store_.loadAssetChecked(path, type, out, error);
}

} // namespace engine

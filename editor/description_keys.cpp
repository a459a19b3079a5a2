/*
 * Writes one key into an ordered JSON object. An existing key keeps its place and only its value
 * changes; a new one is placed by rebuilding the object around it. The two public setters differ
 * only in the ranking they pass to setKey.
 */
#include "editor/description_keys.h"

#include "editor/scene_document.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace kx::editor {

namespace {
using Rank = std::function<size_t(const std::string&)>;

void setKey(Json& description, const std::string& key, Json value, const Rank& rank) {
    if (description.contains(key)) {
        description[key] = std::move(value);
        return;
    }
    Json ordered = Json::object();
    bool placed = false;
    for (auto it = description.begin(); it != description.end(); ++it) {
        // The new key goes before the first key of higher rank: "tag" (3) added to "name" (1) and
        // "components" (9) lands between them. Existing keys are never reordered.
        if (!placed && rank(key) < rank(it.key())) {
            ordered[key] = value;
            placed = true;
        }
        ordered[it.key()] = *it;
    }
    if (!placed) ordered[key] = std::move(value);
    description = std::move(ordered);
}

// An unlisted key ranks as the list's size, after every listed one, so a new unlisted key goes
// last.
size_t rankIn(const std::vector<std::string>& order, const std::string& key) {
    return static_cast<size_t>(std::find(order.begin(), order.end(), key) - order.begin());
}
} // namespace

void setObjectKey(Json& description, const std::string& key, Json value) {
    static const std::vector<std::string> order = {"template", "name",       "id",       "tag",
                                                   "layer",    "active",     "position", "rotation",
                                                   "scale",    "components", "children"};
    setKey(description, key, std::move(value), [](const std::string& k) { return rankIn(order, k); });
}

void setComponentKey(Json& description, const std::string& componentType, const std::string& key,
                     Json value) {
    std::vector<std::string> order = {"component", "type", "enabled"};
    for (const std::string& field : SceneDocument::fieldNames(componentType))
        order.push_back(field);
    setKey(description, key, std::move(value), [&order](const std::string& k) { return rankIn(order, k); });
}

} // namespace kx::editor

/*
 * Builds names and ids for new objects. A caller first collects the taken strings from the whole
 * document, then passes the same set to each uniqueName or uniqueId call, so results made in a row
 * can't collide. Separate helpers turn a file stem into a title and a name into an id.
 */
#include "editor/document_names.h"

#include <cctype>

namespace kx::editor {

std::set<std::string> objectNames(const SceneDocument& document) {
    std::set<std::string> names;
    for (const ObjectId& id : document.objects())
        names.insert(document.name(id));
    return names;
}

std::set<std::string> referenceIds(const SceneDocument& document) {
    std::set<std::string> ids;
    for (const ObjectId& id : document.objects()) {
        // Dereferenced without a check because the id comes from the document's own object list.
        const Json& desc = *document.description(id);
        if (auto it = desc.find("id"); it != desc.end() && it->is_string())
            ids.insert(it->get<std::string>());
    }
    return ids;
}

namespace {
std::string unique(const std::string& base, const std::string& gap, int first, std::set<std::string>& taken) {
    std::string name = base;
    // With "Crate" and "Crate 2" taken, uniqueName tries 2, then 3, and returns "Crate 3".
    for (int number = first; taken.count(name); ++number)
        name = base + gap + std::to_string(number);
    taken.insert(name);
    return name;
}
} // namespace

std::string uniqueName(const std::string& base, std::set<std::string>& taken) {
    return unique(base, " ", 2, taken);
}

std::string uniqueId(const std::string& base, std::set<std::string>& taken) {
    return unique(base, "", 1, taken);
}

std::string titleFromStem(const std::string& stem) {
    std::string title;
    bool wordStart = true;
    for (char c : stem) {
        // Runs of separators collapse into one space, and leading ones vanish.
        if (c == '_' || c == '-' || c == ' ') {
            if (!title.empty() && title.back() != ' ') title += ' ';
            wordStart = true;
            continue;
        }
        title += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
        wordStart = false;
    }
    return title.empty() ? "Object" : title;
}

std::string idFromName(const std::string& name) {
    std::string id;
    bool wordStart = false;
    for (char c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            // Separators before the first kept character start no word: "-Red Door" gives
            // "redDoor".
            wordStart = !id.empty();
            continue;
        }
        id += wordStart ? static_cast<char>(std::toupper(static_cast<unsigned char>(c)))
                        : (id.empty() ? static_cast<char>(std::tolower(static_cast<unsigned char>(c))) : c);
        wordStart = false;
    }
    return id.empty() ? "object" : id;
}

} // namespace kx::editor

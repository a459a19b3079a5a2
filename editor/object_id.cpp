/*
 * Walks between object ids and turns them into text or JSON pointers, with the empty id standing
 * for the document's top level.
 */
#include "editor/object_id.h"

namespace kx::editor {

ObjectId ObjectId::parent() const {
    ObjectId up = *this;
    if (!up.path.empty()) up.path.pop_back();
    return up;
}

ObjectId ObjectId::child(int index) const {
    ObjectId down = *this;
    down.path.push_back(index);
    return down;
}

bool ObjectId::contains(const ObjectId& other) const {
    // The size check comes first because std::equal reads as many steps from `other` as this path
    // has. An empty id contains every id.
    return other.path.size() >= path.size() && std::equal(path.begin(), path.end(), other.path.begin());
}

std::string ObjectId::toString() const {
    std::string text;
    for (int index : path)
        text += (text.empty() ? "" : "/") + std::to_string(index);
    return text;
}

std::string ObjectId::pointer() const {
    std::string pointer;
    for (size_t i = 0; i < path.size(); ++i)
        pointer += (i == 0 ? "/objects/" : "/children/") + std::to_string(path[i]);
    return pointer;
}

std::string ObjectId::listPointer() const {
    // An id of {3, 0} sits in "/objects/3/children"; {3} and the empty id both give "/objects".
    return path.size() <= 1 ? "/objects" : parent().pointer() + "/children";
}

} // namespace kx::editor

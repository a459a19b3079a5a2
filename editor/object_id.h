#pragma once

// An object's place in a scene document: its index in the top-level "objects" list, then its
// index in each "children" list down to it. Stable while the document does not change above
// it; edits that insert or remove objects say which id their result has.

#include <compare>
#include <string>
#include <vector>

namespace kx::editor {

struct ObjectId {
    std::vector<int> path;

    bool empty() const { return path.empty(); }
    ObjectId parent() const;
    ObjectId child(int index) const;
    int index() const { return path.empty() ? -1 : path.back(); }
    // `other` is this object or lies below it.
    bool contains(const ObjectId& other) const;
    // "3/0/2"
    std::string toString() const;
    // "/objects/3/children/0/children/2"
    std::string pointer() const;
    // The pointer of the list the object sits in ("/objects" or ".../children").
    std::string listPointer() const;

    auto operator<=>(const ObjectId&) const = default;
};

} // namespace kx::editor

#include "editor/scene_json_writer.h"

#include <cmath>
#include <optional>
#include <vector>

namespace kx::editor {

namespace {
using Json = nlohmann::ordered_json;

// What a value is in a scene file, which decides the layout of a new one.
enum class Role { Document, ObjectList, ObjectDescription, Inline };

Role memberRole(Role parent, const std::string& key) {
    if (parent == Role::Document && key == "objects") return Role::ObjectList;
    if (parent == Role::ObjectDescription && key == "children") return Role::ObjectList;
    return Role::Inline;
}

Role elementRole(Role parent) {
    return parent == Role::ObjectList ? Role::ObjectDescription : Role::Inline;
}

// Keys an object description writes on a line of their own.
bool ownLine(Role parent, const std::string& key) {
    return parent == Role::ObjectDescription && (key == "components" || key == "children");
}

std::string spaces(size_t count) {
    return std::string(count, ' ');
}

class Writer {
public:
    explicit Writer(const SourceLayout& layout) : layout_(layout) {}

    // `original` and `source`: the value the loaded text held at this place, when there was one.
    void write(const Json& value, const Json* original, const SourceNode* source, Role role) {
        if (original && source && *original == value) {
            out_ += layout_.slice(*source);
            return;
        }
        const bool sameShape =
            original && source && original->type() == value.type() && !source->members.empty();
        if (value.is_object() && !value.empty()) {
            sameShape ? objectLike(value, *original, *source, role) : newObject(value, role);
        } else if (value.is_array() && !value.empty()) {
            sameShape ? arrayLike(value, *original, *source, role) : newArray(value, role);
        } else {
            scalar(value);
        }
    }
    std::string take() { return std::move(out_); }
    std::string& out() { return out_; }

private:
    size_t column() const {
        const size_t newline = out_.rfind('\n');
        return newline == std::string::npos ? out_.size() : out_.size() - newline - 1;
    }

    void scalar(const Json& value) {
        // Whole numbers read as integers, as the hand-written files have them ("2", not "2.0").
        if (value.is_number_float()) {
            const double number = value.get<double>();
            if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) < 1e15) {
                out_ += std::to_string(static_cast<long long>(number));
                return;
            }
        }
        out_ += value.dump();
    }

    // A changed object that was in the text: its members keep their key text and separators.
    void objectLike(const Json& value, const Json& original, const SourceNode& source, Role role) {
        const size_t objectColumn = column();
        out_ += "{" + source.open;
        size_t index = 0;
        for (auto it = value.begin(); it != value.end(); ++it, ++index) {
            const std::string& key = it.key();
            size_t known = 0;
            while (known < source.keys.size() && source.keys[known] != key)
                ++known;
            const bool wasThere = known < source.keys.size() && original.contains(key);
            if (index > 0) {
                if (!wasThere && ownLine(role, key))
                    out_ += ",\n" + spaces(objectColumn + 1);
                else
                    out_ += separator(source, index);
            }
            out_ += wasThere ? source.keyPrefixes[known] : Json(key).dump() + ": ";
            write(*it, wasThere ? &original[key] : nullptr, wasThere ? &source.members[known] : nullptr,
                  memberRole(role, key));
        }
        out_ += source.close + "}";
    }

    // A changed list that was in the text: an element equal to one of the old ones is copied
    // from it (so inserting or removing one leaves the others' text alone).
    void arrayLike(const Json& value, const Json& original, const SourceNode& source, Role role) {
        out_ += "[" + source.open;
        std::vector<bool> used(original.size(), false);
        for (size_t i = 0; i < value.size(); ++i) {
            if (i > 0) out_ += separator(source, i);
            std::optional<size_t> match;
            if (i < original.size() && !used[i] && original[i] == value[i]) match = i;
            for (size_t j = 0; !match && j < original.size(); ++j) {
                if (!used[j] && original[j] == value[i]) match = j;
            }
            if (match) {
                used[*match] = true;
                write(value[i], &original[*match], &source.members[*match], elementRole(role));
            } else {
                const bool samePlace = i < original.size();
                write(value[i], samePlace ? &original[i] : nullptr, samePlace ? &source.members[i] : nullptr,
                      elementRole(role));
            }
        }
        out_ += source.close + "]";
    }

    // The text between members `index - 1` and `index`: the original's at that place, else its
    // last, else one like the text before the first member.
    static std::string separator(const SourceNode& source, size_t index) {
        if (!source.separators.empty())
            return source.separators[std::min(index - 1, source.separators.size() - 1)];
        return "," + (source.open.empty() ? std::string(" ") : source.open);
    }

    void newObject(const Json& value, Role role) {
        if (role == Role::Document) return newDocument(value);
        const size_t objectColumn = column();
        out_ += "{";
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            if (!first) out_ += ownLine(role, it.key()) ? ",\n" + spaces(objectColumn + 1) : ", ";
            first = false;
            out_ += Json(it.key()).dump() + ": ";
            write(*it, nullptr, nullptr, memberRole(role, it.key()));
        }
        out_ += "}";
    }

    void newDocument(const Json& value) {
        out_ += "{\n";
        bool first = true;
        for (auto it = value.begin(); it != value.end(); ++it) {
            out_ += (first ? "" : ",\n") + spaces(2) + Json(it.key()).dump() + ": ";
            first = false;
            write(*it, nullptr, nullptr, memberRole(Role::Document, it.key()));
        }
        out_ += "\n}";
    }

    // Object lists put each description on a line of its own, two columns right of their key.
    void newArray(const Json& value, Role role) {
        if (role != Role::ObjectList) {
            out_ += "[";
            for (size_t i = 0; i < value.size(); ++i) {
                if (i > 0) out_ += ", ";
                write(value[i], nullptr, nullptr, elementRole(role));
            }
            out_ += "]";
            return;
        }
        const size_t keyColumn = lineIndent();
        out_ += "[";
        for (size_t i = 0; i < value.size(); ++i) {
            out_ += (i > 0 ? ",\n" : "\n") + spaces(keyColumn + 2);
            write(value[i], nullptr, nullptr, elementRole(role));
        }
        out_ += "\n" + spaces(keyColumn) + "]";
    }

    // Leading spaces of the line being written.
    size_t lineIndent() const {
        const size_t newline = out_.rfind('\n');
        size_t at = newline == std::string::npos ? 0 : newline + 1;
        size_t indent = 0;
        while (at + indent < out_.size() && out_[at + indent] == ' ')
            ++indent;
        return indent;
    }

    const SourceLayout& layout_;
    std::string out_;
};
} // namespace

std::string writeSceneJson(const Json& document, const Json& original, const SourceLayout& layout) {
    Writer writer(layout);
    const SourceNode* root = layout.root();
    if (root) writer.out() = layout.text().substr(0, root->begin);
    writer.write(document, root ? &original : nullptr, root, Role::Document);
    writer.out() += root ? layout.trailing() : "\n";
    return writer.take();
}

} // namespace kx::editor

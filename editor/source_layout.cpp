/*
 * Turns JSON text into a tree of offsets and the raw text between values, from which unchanged
 * parts can be copied. One cursor moves forward through the text, recursing from a value into its
 * container's members, and each step leaves it just past what it consumed. The constructor has the
 * JSON parser accept the text before scanning, because the scanner relies on well-formed input and
 * does no checking.
 */
#include "editor/source_layout.h"

#include <cstring>
#include <nlohmann/json.hpp>

namespace kx::editor {

const SourceNode* SourceNode::member(const std::string& key) const {
    for (size_t i = 0; i < keys.size(); ++i) {
        if (keys[i] == key) return &members[i];
    }
    return nullptr;
}

namespace {
// Walks text the JSON parser accepted, so it checks nothing and cannot run past the end.
class Scanner {
public:
    explicit Scanner(const std::string& text) : text_(text) {}

    SourceNode value() {
        SourceNode node;
        node.begin = at_;
        const char first = text_[at_];
        if (first == '{' || first == '[') {
            container(node, first == '{', first == '{' ? '}' : ']');
        } else if (first == '"') {
            skipString();
        } else {
            // Numbers and literals run up to a delimiter; the size test matters for a bare
            // top-level one, which may end with the text.
            while (at_ < text_.size() && !std::strchr(",]} \t\r\n", text_[at_]))
                ++at_;
        }
        node.end = at_;
        return node;
    }
    void skipSpace() {
        while (at_ < text_.size() && std::strchr(" \t\r\n", text_[at_]))
            ++at_;
    }
    size_t at() const { return at_; }

private:
    void container(SourceNode& node, bool isObject, char closing) {
        ++at_;
        size_t mark = at_;
        skipSpace();
        node.open = text_.substr(mark, at_ - mark);
        // An empty container keeps its inner whitespace in `open`, while `close` and `members`
        // stay empty.
        if (text_[at_] == closing) {
            ++at_;
            return;
        }
        while (true) {
            if (isObject) member(node);
            node.members.push_back(value());
            // Whitespace before a comma belongs to the separator, and before the closing bracket
            // to `close`: "[1 , 2 ]" gives the separator " , " and the close " ".
            mark = at_;
            skipSpace();
            if (text_[at_] == closing) {
                node.close = text_.substr(mark, at_ - mark);
                ++at_;
                return;
            }
            ++at_; // the comma
            skipSpace();
            node.separators.push_back(text_.substr(mark, at_ - mark));
        }
    }
    void member(SourceNode& node) {
        const size_t keyBegin = at_;
        skipString();
        // Parsing decodes escapes, so `keys` can be compared with parsed names, while
        // `keyPrefixes` keeps the spelling of the text.
        node.keys.push_back(nlohmann::json::parse(text_.substr(keyBegin, at_ - keyBegin)).get<std::string>());
        skipSpace();
        ++at_; // the colon
        skipSpace();
        node.keyPrefixes.push_back(text_.substr(keyBegin, at_ - keyBegin));
    }
    void skipString() {
        ++at_;
        // A backslash takes the next character with it, so an escaped quote does not end the
        // string.
        while (text_[at_] != '"')
            at_ += text_[at_] == '\\' ? 2 : 1;
        ++at_;
    }

    const std::string& text_;
    size_t at_ = 0;
};
} // namespace

SourceLayout::SourceLayout(std::string text) : text_(std::move(text)) {
    if (!nlohmann::json::accept(text_)) return;
    Scanner scanner(text_);
    scanner.skipSpace();
    auto root = std::make_shared<SourceNode>(scanner.value());
    root_ = std::move(root);
}

std::string SourceLayout::trailing() const {
    return root_ ? text_.substr(root_->end) : std::string();
}

} // namespace kx::editor

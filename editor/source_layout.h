#pragma once

// Where each value of a JSON text sits, and the whitespace around its members, so that a
// writer can copy unchanged values back verbatim and lay out changed ones like their
// neighbours. Built from text the JSON parser has already accepted.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace kx::editor {

struct SourceNode {
    size_t begin = 0; // offset of the value's first character
    size_t end = 0;   // one past its last character
    // Containers: the text after the opening bracket up to the first member, between each pair
    // of members (comma included), and after the last member up to the closing bracket.
    std::string open;
    std::vector<std::string> separators;
    std::string close;
    // Objects: member keys in order, each with the text from the key's quote to its value
    // ("\"name\": "). Arrays leave these empty.
    std::vector<std::string> keys;
    std::vector<std::string> keyPrefixes;
    std::vector<SourceNode> members; // object values or array elements, in order

    const SourceNode* member(const std::string& key) const;
};

class SourceLayout {
public:
    // Scans `text`; a text the parser would refuse gives an empty layout.
    explicit SourceLayout(std::string text = "");

    bool empty() const { return !root_; }
    const std::string& text() const { return text_; }
    const SourceNode* root() const { return root_.get(); }
    std::string slice(const SourceNode& node) const {
        return text_.substr(node.begin, node.end - node.begin);
    }
    // Text after the top-level value (the final newline).
    std::string trailing() const;

private:
    std::string text_;
    std::shared_ptr<const SourceNode> root_;
};

} // namespace kx::editor

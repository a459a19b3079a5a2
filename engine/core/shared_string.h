#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// An immutable string whose copies share one heap block. Scene objects hold their name and tag
// this way, so every copy of a template carries the template's strings without a block of its
// own. The empty string holds no block.
class SharedString {
public:
    SharedString() = default;
    explicit SharedString(std::string text);

    const std::string& str() const;
    friend bool operator==(const SharedString& a, std::string_view b) { return a.str() == b; }

private:
    std::shared_ptr<const std::string> text_; // null for the empty string
};

} // namespace engine

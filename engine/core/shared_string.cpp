/*
 * Non-empty text moves into one shared block; empty text leaves the pointer null, read back
 * through a static empty string.
 */
#include "engine/core/shared_string.h"

namespace engine {

SharedString::SharedString(std::string text) {
    if (!text.empty()) text_ = std::make_shared<const std::string>(std::move(text));
}

const std::string& SharedString::str() const {
    static const std::string kEmpty;
    return text_ ? *text_ : kEmpty;
}

} // namespace engine

#include "engine/content/content_limits.h"

namespace engine {

namespace {

constexpr std::string_view kCut = "...";

std::string quoted(const std::string& text) {
    return nlohmann::json(text).dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
}

// Depth-first search that stops at the limit; on success `path` holds the steps to the culprit.
bool descendTooDeep(const nlohmann::json& value, int level, std::string& path) {
    if (!value.is_structured()) return false;
    if (level > kMaxContentNesting) return true;
    const size_t mark = path.size();
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it) {
            path += (mark == 0 ? "" : ".") + it.key();
            if (descendTooDeep(it.value(), level + 1, path)) return true;
            path.resize(mark);
        }
        return false;
    }
    for (size_t i = 0; i < value.size(); ++i) {
        path += "[" + std::to_string(i) + "]";
        if (descendTooDeep(value[i], level + 1, path)) return true;
        path.resize(mark);
    }
    return false;
}

// Appends the value as compact JSON until `out` is longer than the limit. Every nested level
// appends at least one character first, so the recursion is as deep as the limit at most.
void appendExcerpt(const nlohmann::json& value, std::string& out) {
    if (out.size() > kMaxExcerptChars) return;
    if (value.is_object()) {
        out += '{';
        for (auto it = value.begin(); it != value.end() && out.size() <= kMaxExcerptChars; ++it) {
            if (it != value.begin()) out += ',';
            out += quoted(it.key().substr(0, kMaxExcerptChars)) + ':';
            appendExcerpt(it.value(), out);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        for (size_t i = 0; i < value.size() && out.size() <= kMaxExcerptChars; ++i) {
            if (i > 0) out += ',';
            appendExcerpt(value[i], out);
        }
        out += ']';
    } else if (value.is_string()) {
        out += quoted(value.get_ref<const std::string&>().substr(0, kMaxExcerptChars + 1));
    } else {
        out += value.dump();
    }
}

} // namespace

std::optional<std::string> findTooDeepNesting(const nlohmann::json& document) {
    std::string path;
    if (!descendTooDeep(document, 1, path)) return std::nullopt;
    return shortened(path);
}

std::string tooDeepReason() {
    return "nesting deeper than " + std::to_string(kMaxContentNesting) + " levels";
}

std::string excerpt(const nlohmann::json& value) {
    std::string out;
    appendExcerpt(value, out);
    if (out.size() <= kMaxExcerptChars) return out;
    out.resize(kMaxExcerptChars - kCut.size());
    return out + std::string(kCut);
}

std::string shortened(std::string_view text, size_t keep) {
    if (text.size() <= 2 * keep + kCut.size()) return std::string(text);
    // Cuts move to character starts, so the text stays valid UTF-8 (log lines go to the trace as JSON).
    auto continuation = [&](size_t i) { return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80; };
    size_t headEnd = keep;
    while (headEnd > 0 && continuation(headEnd))
        --headEnd;
    size_t tailStart = text.size() - keep;
    while (tailStart < text.size() && continuation(tailStart))
        ++tailStart;
    return std::string(text.substr(0, headEnd)) + std::string(kCut) + std::string(text.substr(tailStart));
}

} // namespace engine

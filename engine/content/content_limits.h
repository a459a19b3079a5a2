#pragma once

// Limits that keep a mistaken or hostile content file from costing unbounded stack, time or log
// text: how deep a document may nest, and how much of a value or path an error message quotes.

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Deepest nesting of arrays and objects in one content document (the top-level object is level
// 1). Shipped content stays under 20; the limit keeps every recursive walk of a document (reader,
// copy, dump) far from the end of the stack.
constexpr int kMaxContentNesting = 128;
// Characters of a value, a path or a file name that an error message quotes; longer text is cut
// with "...".
constexpr size_t kMaxExcerptChars = 60;

// The JSON path of the first array or object nested deeper than kMaxContentNesting, or nothing
// when the document stays within it. Looks no deeper than the limit itself.
std::optional<std::string> findTooDeepNesting(const nlohmann::json& document);
std::string tooDeepReason(); // "nesting deeper than 128 levels"

// At most kMaxExcerptChars of the value written as JSON (ASCII only, so a cut never splits a
// character), ending in "..." when cut. Bounded work and stack for any value.
std::string excerpt(const nlohmann::json& value);
// Characters kept at each end of a shortened error reason, which may quote other messages.
constexpr size_t kMaxReasonEndChars = 4 * kMaxExcerptChars;

// The start and the end of a long text with "..." between them, each `keep` characters long.
std::string shortened(std::string_view text, size_t keep = kMaxExcerptChars);

} // namespace engine

/*
 * Sends a log line down one path: write counts warnings and errors, stores the line while
 * capturing, prints it to stderr if the console settings allow, then calls the listeners. The
 * console level filters the stderr output alone, so the capture buffer and the listeners receive
 * debug lines too. The searches look only at captured lines, so text written before startCapture
 * is not found.
 */
#include "engine/core/log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

const char* toString(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "info";
}

void Log::write(LogLevel level, std::string_view text) {
    LogLine line{level, std::string(text)};
    if (level == LogLevel::Warning) ++warnings_;
    if (level == LogLevel::Error) ++errors_;
    if (capturing_) captured_.push_back(line);
    if (consoleEnabled_ && level >= consoleLevel_) {
        std::fprintf(stderr, "[%s] %s\n", toString(level), line.text.c_str());
    }
    // Copy: a listener may add or remove listeners.
    auto listeners = listeners_;
    // Looping over the copy means a listener removed during the loop still gets this line, and one
    // added misses it.
    for (auto& [id, listener] : listeners)
        listener(line);
}

int Log::addListener(Listener listener) {
    int id = nextListenerId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void Log::removeListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

int Log::count(LogLevel level, std::string_view fragment) const {
    return static_cast<int>(std::count_if(captured_.begin(), captured_.end(), [&](const LogLine& line) {
        return line.level == level && line.text.find(fragment) != std::string::npos;
    }));
}

bool Log::contains(std::string_view fragment) const {
    return std::any_of(captured_.begin(), captured_.end(),
                       [&](const LogLine& line) { return line.text.find(fragment) != std::string::npos; });
}

} // namespace engine

#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

const char* toString(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

// The world's log. Lines go to the listeners (the console, a trace file) and, while capturing,
// into a buffer that tests read. Gameplay texts are written exactly as given.
class Log {
public:
    using Listener = std::function<void(const LogLine&)>;

    void debug(std::string_view text) { write(LogLevel::Debug, text); }
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    void write(LogLevel level, std::string_view text);

    // Lines below this level are dropped before reaching listeners (captured lines keep all).
    void setConsoleLevel(LogLevel level) { consoleLevel_ = level; }
    void setConsoleEnabled(bool enabled) { consoleEnabled_ = enabled; }

    int addListener(Listener listener);
    void removeListener(int id);

    void startCapture() { capturing_ = true; }
    const std::vector<LogLine>& captured() const { return captured_; }
    void clearCaptured() { captured_.clear(); }
    // Number of captured lines at `level` that contain `fragment`.
    int count(LogLevel level, std::string_view fragment) const;
    bool contains(std::string_view fragment) const;

    int warningCount() const { return warnings_; }
    int errorCount() const { return errors_; }

private:
    LogLevel consoleLevel_ = LogLevel::Info;
    bool consoleEnabled_ = true;
    bool capturing_ = false;
    int warnings_ = 0;
    int errors_ = 0;
    int nextListenerId_ = 1;
    std::vector<std::pair<int, Listener>> listeners_;
    std::vector<LogLine> captured_;
};

} // namespace engine

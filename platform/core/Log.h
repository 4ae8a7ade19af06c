#pragma once
// The debug log: one-line messages, information or error. Lines go to stderr and to a log file in the data
// directory; a test may capture them.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

enum class LogLevel { Info, Error };

class Log {
public:
    static void Info(std::string_view message);
    static void Error(std::string_view message);
    static void Write(LogLevel level, std::string_view message);

    // Opens a new log file; the one already at the path (the previous run's) is kept as "<path>.1", replacing
    // the one before it. Until then lines only go to stderr.
    static void OpenFile(const std::string& path);
    static void CloseFile();
    static void SetEchoToStderr(bool on);
};

// Collects every line written while it lives (lines still go to the other outputs).
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    struct Line {
        LogLevel level;
        std::string text;
    };
    const std::vector<Line>& lines() const { return lines_; }
    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    void Clear() { lines_.clear(); }

private:
    friend class Log;
    std::vector<Line> lines_;
    LogCapture* previous_ = nullptr;
};

}  // namespace sky

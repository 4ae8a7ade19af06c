#include "platform/core/Log.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace sky {
namespace {
struct LogState {
    std::ofstream file;
    bool echo = true;
    LogCapture* capture = nullptr;
};
LogState& State() {
    // Built on first use, so logging also works from static initialisers in other files.
    static LogState s;
    return s;
}
}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

void Log::Write(LogLevel level, std::string_view message) {
    LogState& s = State();
    const char* prefix = level == LogLevel::Error ? "[error] " : "[info] ";
    if (s.echo) { std::cerr << prefix << message << '\n'; }
    if (s.file.is_open()) {
        s.file << prefix << message << '\n';
        s.file.flush();
    }
    if (s.capture) s.capture->lines_.push_back({level, std::string(message)});
}

void Log::OpenFile(const std::string& path) {
    LogState& s = State();
    if (s.file.is_open()) s.file.close();
    // The previous run's log explains what this run found (a profile kept aside, a repaired value), so it is
    // kept once as "<path>.1" instead of being overwritten. Without it there is nothing to keep.
    std::rename(path.c_str(), (path + ".1").c_str());
    s.file.open(path, std::ios::out | std::ios::trunc);
}

void Log::CloseFile() { State().file.close(); }
void Log::SetEchoToStderr(bool on) { State().echo = on; }

// Captures nest like a stack and must end in reverse order; while an inner one lives, the outer
// receives nothing.
LogCapture::LogCapture() : previous_(State().capture) { State().capture = this; }
LogCapture::~LogCapture() { State().capture = previous_; }

bool LogCapture::Contains(std::string_view text) const { return Count(text) > 0; }

int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (auto& l : lines_)
        if (l.text.find(text) != std::string::npos) ++n;
    return n;
}

}  // namespace sky

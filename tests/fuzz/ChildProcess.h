#pragma once
// One run of another program for the fuzzing and kill tools: its standard streams from and to files, a time
// limit after which it counts as hung and is killed, or a moment at which it is killed on purpose.
#include <optional>
#include <string>
#include <vector>

namespace sky::tools {

class ChildProcess {
public:
    struct Result {
        bool exited = false;    // ended by itself (exit code valid)
        int exitCode = -1;      // its exit code
        int signal = 0;         // the signal that ended it, 0 when it exited
        bool timedOut = false;  // still running at the time limit, then killed
    };

    std::vector<std::string> argv;         // the program and its arguments
    std::vector<std::string> environment;  // NAME=VALUE added to this process's own environment
    std::string stdinPath = "/dev/null", stdoutPath = "/dev/null", stderrPath = "/dev/null";
    double timeoutSeconds = 60;              // a run longer than this is a hang
    std::optional<double> killAfterSeconds;  // SIGKILL at this moment (not a hang)

    // Runs the program to its end; throws std::runtime_error when it cannot be started.
    Result Run() const;
};

}  // namespace sky::tools

#pragma once
// The program: reads the command line, prepares the data directory, log and settings, loads the project,
// installs the engine's modules and runs the build's scenes headless or in a window.
namespace sky {

class App {
public:
    // Returns the process exit code.
    static int Main(int argc, char** argv);
};

}  // namespace sky

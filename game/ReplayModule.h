#pragma once
// Record and replay of a race, and the race's state hash. Installed with the program's other modules:
//   --record FILE   records from the program's start to the end of the first race (its win or fail), then
//                   writes FILE; the game plays on as usual. Ended earlier (the window closed), FILE still
//                   holds what was played.
//   --replay FILE   plays FILE back, headless or in a window (watched from the race camera), with the seed,
//                   the generator's state, the profile, the frames' lengths and every input of the recording,
//                   then prints the state hash and ends; a hash that differs from the recorded one is an
//                   error. The player's own data is never touched: the replay runs on a scratch directory.
// A recording also keeps the automation driver's commands that change the game (set, call, setActive,
// timeScale, appPause, sdkConfig, onHideGame) with the frame they ran before; a replay runs them there again.
// Taps and the player's car's inputs need no such help: they are in the frames' input and the car's reads.
// Every race's end (headless or not) logs "state_hash=..." with the outcome.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/ReplayFile.h"
#include "platform/core/AutomationCommands.h"
#include "platform/core/EngineModule.h"
#include "platform/core/ModuleOptions.h"

namespace sky {
class Engine;
}  // namespace sky

namespace Olvex {

class ReplayModule final : public sky::EngineModule {
public:
    enum class Mode { Watch, Record, Replay };

    explicit ReplayModule(sky::Engine& engine);
    // Reads --record and --replay from the command line; throws std::runtime_error with the reason for a file
    // that cannot be written or played here (missing, damaged, another build, another screen size).
    void Start(const sky::ModuleOptions& options);
    ~ReplayModule() override;

    void BeginFrame() override;
    void AfterLateUpdate() override;

    Mode mode() const { return mode_; }
    const ReplayFile& file() const { return file_; }

private:
    void StartRecording(const std::string& path);
    void StartReplay(const std::string& path, const sky::ModuleOptions& options);
    void UseScratchData();
    void RaceEnded(const std::string& outcome);
    void FinishReplay();
    void WriteRecording();
    // Wraps the automation commands that change the game so that each one run is recorded.
    void RecordCommands();
    // Runs the recorded commands due before frame `frame`.
    void RunCommandsBefore(uint64_t frame);

    sky::Engine& engine_;
    Mode mode_ = Mode::Watch;
    std::string path_;        // the file recorded to or replayed
    ReplayFile file_;         // being recorded, or played back
    double lastDelta_ = 0;    // the running frame's length, seconds (recording)
    size_t nextFrame_ = 0;    // frames replayed so far
    size_t nextRead_ = 0;     // player's car reads replayed so far
    size_t nextCommand_ = 0;  // recorded commands replayed so far
    // The automation commands' own handlers, given back when the module goes.
    std::vector<std::pair<std::string, sky::AutomationCommands::Handler>> wrapped_;
    bool wasRacing_ = false;         // the game manager's inGame at the last frame
    bool written_ = false;           // the recording is on disk
    std::filesystem::path scratch_;  // the replay's data directory, removed at the end
};

}  // namespace Olvex

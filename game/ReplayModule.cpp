#include "game/ReplayModule.h"

#include <unistd.h>

#include <iostream>
#include <stdexcept>

#include "game/GameManager.h"
#include "game/RaceStateHash.h"
#include "persistence/PlayerGameProfile.h"
#include "persistence/ProfileManager.h"
#include "platform/core/BuildIdentity.h"
#include "platform/core/Engine.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/ModuleRegistry.h"
#include "platform/core/Paths.h"
#include "platform/core/Random.h"
#include "platform/core/Settings.h"
#include "platform/input/Input.h"
#include "platform/vehicle/Vexa_InputManager.h"
#include "platform/vehicle/Vexa_InputSource.h"

namespace Olvex {
namespace {

constexpr int32_t kGameId = 999;  // the game's one profile

// The automation commands that can change the game (the others read, wait, or act through Input and the
// player's car, which the recording holds anyway).
constexpr const char* kGameCommands[] = {"set",      "call",      "setActive", "timeScale",
                                         "appPause", "sdkConfig", "onHideGame"};

// Installed right after the input module: its first step replaces the frame's input before anything reads it.
[[maybe_unused]] const bool registered = [] {
    using V = sky::ModuleFlag::Value;
    sky::ModuleRegistry::AddFlag({"--record", V::Text, 0, 0, "FILE: record this run's race to FILE"});
    sky::ModuleRegistry::AddFlag(
        {"--replay", V::Text, 0, 0, "FILE: play a recorded race back (its seed and screen size) and check it"});
    // Added before it starts, so that it steps ahead of the player's controls that it may hook into.
    sky::ModuleRegistry::AddModule({"replay", 1, [](sky::Engine& engine, const sky::ModuleOptions& options) {
                                        engine.AddModule(std::make_unique<ReplayModule>(engine))->Start(options);
                                    }});
    return true;
}();

std::string Argument(const sky::ModuleOptions& options, const char* name) {
    std::string found;
    for (size_t i = 0; i + 1 < options.arguments.size(); ++i)
        if (options.arguments[i] == name) found = options.arguments[i + 1];
    return found;
}

// The player's car in a replay: the recorded reads, in order; past their end the car's inputs are released.
class ReplayInputs final : public sky::Vexa_InputSource {
public:
    ReplayInputs(const std::vector<sky::Vexa_Inputs>& reads, size_t& next) : reads_(reads), next_(next) {}
    sky::Vexa_Inputs ReadInputs(sky::Vexa_CarController&, float) override {
        return next_ < reads_.size() ? reads_[next_++] : (++next_, sky::Vexa_Inputs{});
    }

private:
    const std::vector<sky::Vexa_Inputs>& reads_;
    size_t& next_;
};

}  // namespace

ReplayModule::ReplayModule(sky::Engine& engine) : engine_(engine) {}

void ReplayModule::Start(const sky::ModuleOptions& options) {
    const std::string record = Argument(options, "--record"), replay = Argument(options, "--replay");
    if (!record.empty() && !replay.empty()) throw std::runtime_error("--record and --replay cannot go together");
    if (!record.empty()) StartRecording(record);
    if (!replay.empty()) StartReplay(replay, options);
}

ReplayModule::~ReplayModule() {
    for (auto& [name, handler] : wrapped_)
        sky::AutomationCommands::AddCommand(name, std::move(handler));
    if (mode_ == Mode::Record && !written_) {
        try {
            WriteRecording();
            sky::Log::Info("the recording ended before the race's end: " + path_ + " holds what was played");
        } catch (const std::exception& e) { sky::Log::Error(e.what()); }
    }
    if (!scratch_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(scratch_, ec);
    }
}

void ReplayModule::StartRecording(const std::string& path) {
    // Found out now, not after the race: the file can be written.
    std::string error;
    if (!sky::Files::WriteAtomic(path, "", &error)) throw std::runtime_error("cannot record to " + path + ": " + error);
    mode_ = Mode::Record;
    path_ = path;
    file_.build = sky::BuildIdentity::Current();
    file_.seed = sky::Random::seed();
    file_.generator = sky::Random::GetState();
    if (std::optional<std::string> text = sky::Files::Read(ProfileManager::ProfileFilePath(kGameId))) {
        file_.profile = *text;
        try {
            PlayerGameProfile p;
            from_json(sky::Json::parse(*text), p);
            file_.level = p.currentLevel;
            file_.car = p.activeShopItemType_1_Index;
            file_.wheel = p.activeShopItemType_2_Index;
        } catch (const std::exception&) {}  // the game says what is wrong with it when it loads it
    }
    engine_.SetFrameClock([this](double realDelta) { return lastDelta_ = realDelta; });
    sky::Vexa_InputManager::Ensure(engine_).SetPlayerInputsObserver(
        [this](const sky::Vexa_Inputs& read) { file_.playerReads.push_back(read); });
    RecordCommands();
}

void ReplayModule::RecordCommands() {
    for (const char* name : kGameCommands) {
        const sky::AutomationCommands::Handler* own = sky::AutomationCommands::Find(name);
        if (!own) continue;
        wrapped_.emplace_back(name, *own);
        sky::AutomationCommands::AddCommand(name, [this, own = *own](sky::Engine& engine, const sky::Json& command) {
            sky::Json answer = own(engine, command);  // one that fails changed nothing
            // The automation driver runs between frames: this one goes before the frame about to begin.
            if (mode_ == Mode::Record) file_.commands.push_back({file_.frames.size(), command});
            return answer;
        });
    }
}

void ReplayModule::RunCommandsBefore(uint64_t frame) {
    while (nextCommand_ < file_.commands.size() && file_.commands[nextCommand_].frame <= frame) {
        const sky::Json& command = file_.commands[nextCommand_++].command;
        const sky::AutomationCommands::Handler* handler =
            sky::AutomationCommands::Find(command.value("cmd", std::string()));
        if (!handler)
            throw std::runtime_error("the replay holds a command this build does not know: " + command.dump());
        (*handler)(engine_, command);
    }
}

void ReplayModule::StartReplay(const std::string& path, const sky::ModuleOptions& options) {
    file_ = ReplayFile::Read(path);
    if (file_.build != sky::BuildIdentity::Current())
        throw std::runtime_error("the replay file " + path + " was recorded by another build of the game (" +
                                 file_.build + "; this is " + sky::BuildIdentity::Current() +
                                 "): a race replays only on the build that recorded it");
    if (file_.screenWidth != options.width || file_.screenHeight != options.height)
        throw std::runtime_error("the replay file " + path + " was recorded on a " + std::to_string(file_.screenWidth) +
                                 "x" + std::to_string(file_.screenHeight) + " screen; play it with --size " +
                                 std::to_string(file_.screenWidth) + "x" + std::to_string(file_.screenHeight));
    mode_ = Mode::Replay;
    path_ = path;
    UseScratchData();
    sky::Random::InitState(file_.seed);
    sky::Random::SetState(file_.generator);
    sky::Log::Info("replaying " + path + ": seed " + std::to_string(file_.seed) + ", level " +
                   std::to_string(file_.level) + ", car " + std::to_string(file_.car) + ", wheel " +
                   std::to_string(file_.wheel) + ", " + std::to_string(file_.frames.size()) + " frames");
    engine_.SetFrameClock([this](double realDelta) {
        // Where the automation driver ran them: before the frame's time moves on.
        RunCommandsBefore(nextFrame_);
        return nextFrame_ < file_.frames.size() ? file_.frames[nextFrame_].delta : realDelta;
    });
    sky::Vexa_InputManager::Ensure(engine_).SetPlayerReplay(
        std::make_shared<ReplayInputs>(file_.playerReads, nextRead_));
}

// The recorded profile in a directory of the replay's own, so the race starts where the recording's did and
// its win or fail is saved nowhere that matters.
void ReplayModule::UseScratchData() {
    std::string dir = (std::filesystem::temp_directory_path() / "sky-derby-replay-XXXXXX").string();
    if (!::mkdtemp(dir.data())) throw std::runtime_error("cannot make a scratch directory for the replay");
    scratch_ = dir;
    sky::Paths::SetPersistentDataPath(dir);
    sky::Settings::Load();
    if (!file_.profile.empty()) {
        std::filesystem::create_directories(
            std::filesystem::path(ProfileManager::ProfileFilePath(kGameId)).parent_path());
        std::string error;
        if (!sky::Files::WriteAtomic(ProfileManager::ProfileFilePath(kGameId), file_.profile, &error))
            throw std::runtime_error("cannot write the replay's profile: " + error);
    }
}

void ReplayModule::BeginFrame() {
    if (mode_ == Mode::Record) {
        if (file_.frames.empty()) {
            const sky::Vec2 screen = sky::Input::screenSize();
            file_.screenWidth = int32_t(screen.x);
            file_.screenHeight = int32_t(screen.y);
        }
        file_.frames.push_back({lastDelta_, sky::InputState::Of(engine_).CurrentFrame()});
    } else if (mode_ == Mode::Replay && nextFrame_ < file_.frames.size()) {
        // The game's screen stays the recorded one whatever the window does: the camera's view is part of
        // the race (an AI car is only moved up where the camera does not see it).
        engine_.SetScreenSize(file_.screenWidth, file_.screenHeight);
        sky::InputState::Of(engine_).ReplaceFrame(file_.frames[nextFrame_].input);
        ++nextFrame_;
    }
}

void ReplayModule::AfterLateUpdate() {
    GameManager* game = GameManager::Instance();
    const bool racing = game && game->inGame;
    if (wasRacing_ && !racing && game)
        RaceEnded(game->levelFinished                                  ? "won"
                  : game->enemiesFinished > game->enemiesFinishAllowed ? "failed"
                                                                       : "ended");
    wasRacing_ = racing;
    if (mode_ == Mode::Replay && nextFrame_ == file_.frames.size()) FinishReplay();
}

void ReplayModule::RaceEnded(const std::string& outcome) {
    const std::string hash = RaceStateHash::Text(RaceStateHash::Current());
    sky::Log::Info("race " + outcome + " state_hash=" + hash);
    if (mode_ != Mode::Record) return;
    file_.stateHash = hash;
    WriteRecording();
    sky::Log::Info("recorded " + std::to_string(file_.frames.size()) + " frames and " +
                   std::to_string(file_.playerReads.size()) + " reads of the player's car to " + path_);
    mode_ = Mode::Watch;
    engine_.SetFrameClock(nullptr);
    sky::Vexa_InputManager::Ensure(engine_).SetPlayerInputsObserver(nullptr);
}

void ReplayModule::FinishReplay() {
    const std::string hash = RaceStateHash::Text(RaceStateHash::Current());
    std::cout << "state_hash=" << hash << std::endl;
    mode_ = Mode::Watch;
    engine_.SetFrameClock(nullptr);
    sky::Vexa_InputManager::Ensure(engine_).SetPlayerReplay(nullptr);
    engine_.RequestQuit();
    if (nextRead_ != file_.playerReads.size())
        throw std::runtime_error("the replay parted from the recording: the player's car read its inputs " +
                                 std::to_string(nextRead_) + " times, the recording has " +
                                 std::to_string(file_.playerReads.size()));
    if (file_.stateHash.empty()) {
        sky::Log::Info("replayed " + path_ + " to its end; the recording ended before its race's end");
        return;
    }
    if (hash != file_.stateHash)
        throw std::runtime_error("the replay parted from the recording: state hash " + hash + ", recorded " +
                                 file_.stateHash);
    sky::Log::Info("replayed " + path_ + ": the same race, state_hash=" + hash);
}

void ReplayModule::WriteRecording() {
    file_.Write(path_);
    written_ = true;
}

}  // namespace Olvex

// The automation driver's commands over the stand-in SDKs:
//   {"cmd": "sdkConfig"}                                     {"config": {...}}, keys only as set or not
//   {"cmd": "sdkConfig", "set": {"rewardedVideoAvailable": false}}   changes it (all or nothing)
//   {"cmd": "onHideGame", "isGameShown": false}              the social SDK hides (or shows) the game
#include <stdexcept>

#include "platform/core/AutomationCommands.h"
#include "platform/core/Engine.h"
#include "platform/sdk/SdkModule.h"
#include "platform/sdk/StandInSocial.h"

namespace sky {
namespace {

Json Config(Engine& engine, const Json& cmd) {
    SdkModule& sdk = SdkModule::Of(engine);
    if (cmd.contains("set")) sdk.config().Apply(cmd["set"]);
    return {{"config", sdk.config().Describe()}};
}

Json HideGame(Engine& engine, const Json& cmd) {
    if (!cmd.contains("isGameShown") || !cmd["isGameShown"].is_boolean())
        throw std::runtime_error("needs \"isGameShown\": true|false");
    if (!SdkModule::Of(engine).standInSocial().HideGame(cmd["isGameShown"].get<bool>()))
        throw std::runtime_error("the social SDK has no hide-game callback (it has not started)");
    return {{"timeScale", engine.time().timeScale}};
}

[[maybe_unused]] const bool registered =
    AutomationCommands::AddCommand("sdkConfig", Config) && AutomationCommands::AddCommand("onHideGame", HideGame);

}  // namespace
}  // namespace sky

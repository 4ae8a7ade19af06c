#pragma once
// Our stand-in for a social SDK. Its start succeeds or fails as the configuration says, answered at the next
// frame through the init callback. Once started it holds the game's hide-game callback, which HideGame calls
// as the real SDK does when its own screens cover the game (the automation driver's onHideGame command).
#include "platform/sdk/SocialSdk.h"

namespace sky {

class SdkModule;

class StandInSocial final : public SocialSdk {
public:
    explicit StandInSocial(SdkModule& sdk) : sdk_(sdk) {}

    bool IsInitialized() override;
    void Init(InitCallback onInit, HideGameCallback onHideGame, AuthResponse authResponse = nullptr) override;
    void ActivateApp() override;

    // Hides (false) or shows (true) the game through its callback; false when the SDK has none (not started).
    bool HideGame(bool isGameShown);

private:
    SdkModule& sdk_;
    bool initialized_ = false;
    HideGameCallback onHideGame_;  // the game's, once the start succeeded
};

}  // namespace sky

#pragma once
// What the game asks of a social SDK: start it (it answers later through the init callback), tell it the
// app was activated, and give it a callback through which it hides the game (while its own screens are up)
// and shows it again. The build links a stand-in of our own (StandInSocial).
#include <functional>

namespace sky {

class SocialSdk {
public:
    using InitCallback = std::function<void()>;
    using HideGameCallback = std::function<void(bool isGameShown)>;
    using AuthResponse = std::function<void()>;  // the login answer; the game asks for none

    virtual ~SocialSdk() = default;

    virtual bool IsInitialized() = 0;
    virtual void Init(InitCallback onInit, HideGameCallback onHideGame, AuthResponse authResponse = nullptr) = 0;
    virtual void ActivateApp() = 0;
};

}  // namespace sky

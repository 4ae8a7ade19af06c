#include "platform/sdk/StandInSocial.h"

#include "platform/sdk/SdkModule.h"

namespace sky {

bool StandInSocial::IsInitialized() {
    sdk_.events().Write("social", "isInitialized", {{"result", initialized_}});
    return initialized_;
}

void StandInSocial::Init(InitCallback onInit, HideGameCallback onHideGame, AuthResponse authResponse) {
    sdk_.events().Write("social", "init", {{"authResponse", bool(authResponse)}});
    sdk_.Later([this, onInit = std::move(onInit), onHideGame = std::move(onHideGame)] {
        initialized_ = sdk_.config().socialInitSucceeds;
        if (initialized_) onHideGame_ = onHideGame;
        sdk_.events().Write("social", "onInit", {{"initialized", initialized_}});
        if (onInit) onInit();
    });
}

void StandInSocial::ActivateApp() { sdk_.events().Write("social", "activateApp"); }

bool StandInSocial::HideGame(bool isGameShown) {
    if (!onHideGame_) return false;
    sdk_.events().Write("social", "onHideGame", {{"isGameShown", isGameShown}});
    onHideGame_(isGameShown);
    return true;
}

}  // namespace sky

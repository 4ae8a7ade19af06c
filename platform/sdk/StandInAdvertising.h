#pragma once
// Our stand-in for an advertising mediation SDK. Interstitial loads fill or fail as the configuration says
// (answered at the next frame); a filled interstitial stays ready until it is shown. A rewarded video is
// available or not as the configuration says. Shown adverts go on the advert panel under the SDK's
// placement (its default one when the game names none). Every call and answer goes to the events file.
#include <string>

#include "platform/sdk/AdvertPanel.h"
#include "platform/sdk/AdvertisingSdk.h"

namespace sky {

class Engine;
class SdkModule;

class StandInAdvertising final : public AdvertisingSdk {
public:
    static constexpr const char* kDefaultInterstitialPlacement = "DefaultInterstitial";
    static constexpr const char* kDefaultRewardedPlacement = "DefaultRewardedVideo";

    StandInAdvertising(Engine& engine, SdkModule& sdk);

    void ShouldTrackNetworkState(bool track) override;
    void Init(const std::string& appKey) override;
    void LoadInterstitial() override;
    bool IsInterstitialReady() override;
    void ShowInterstitial() override;
    bool IsRewardedVideoAvailable() override;
    void ShowRewardedVideo(const std::string& placementName = {}) override;
    void OnApplicationPause(bool paused) override;

    // Closes the panel once its time is up (every frame).
    void Tick() { panel_.Tick(); }
    const AdvertPanel& panel() const { return panel_; }
    bool initialized() const { return initialized_; }

private:
    void AnswerLoad();
    void Present(const char* title, const std::string& placement);

    SdkModule& sdk_;
    AdvertPanel panel_;
    bool initialized_ = false;        // Init was called (with a key)
    bool interstitialReady_ = false;  // a filled interstitial waits to be shown
};

}  // namespace sky

#include "platform/sdk/StandInAdvertising.h"

#include "platform/sdk/SdkModule.h"

namespace sky {

StandInAdvertising::StandInAdvertising(Engine& engine, SdkModule& sdk) : sdk_(sdk), panel_(engine) {
    auto record = [this](const char* call, const std::string& event) {
        sdk_.events().Write("ads", call, {{"event", event}});
    };
    bannerLoaded.SetObserver(record);
    bannerLoadFailed.SetObserver(record);
    interstitialReady.SetObserver(record);
    interstitialLoadFailed.SetObserver(record);
}

void StandInAdvertising::ShouldTrackNetworkState(bool track) {
    sdk_.events().Write("ads", "shouldTrackNetworkState", {{"track", track}});
}

// The key is the app's secret: the events file only hears that one was given.
void StandInAdvertising::Init(const std::string& appKey) {
    initialized_ = !appKey.empty();
    sdk_.events().Write("ads", "init", {{"keyGiven", !appKey.empty()}});
}

void StandInAdvertising::LoadInterstitial() {
    sdk_.events().Write("ads", "loadInterstitial");
    sdk_.Later([this] { AnswerLoad(); });
}

// The fill is decided when the answer comes, so a configuration change between the load and the next frame
// counts.
void StandInAdvertising::AnswerLoad() {
    const SdkConfig& c = sdk_.config();
    if (c.interstitialFill) {
        interstitialReady_ = true;
        sdk_.events().Write("ads", "onInterstitialAdReady");
        interstitialReady.Raise();
        return;
    }
    const AdError error{c.interstitialErrorCode, c.interstitialErrorText};
    sdk_.events().Write("ads", "onInterstitialAdLoadFailed",
                        {{"code", error.code}, {"description", error.description}});
    interstitialLoadFailed.Raise(error);
}

bool StandInAdvertising::IsInterstitialReady() {
    sdk_.events().Write("ads", "isInterstitialReady", {{"result", interstitialReady_}});
    return interstitialReady_;
}

// An advert already on screen refuses the next show, as a real SDK does; the interstitial then stays ready.
void StandInAdvertising::ShowInterstitial() {
    const bool shown = interstitialReady_ && !panel_.showing();
    sdk_.events().Write("ads", "showInterstitial", {{"placement", kDefaultInterstitialPlacement}, {"shown", shown}});
    if (!shown) return;
    interstitialReady_ = false;  // used up; the next one needs a load
    Present("Advert", kDefaultInterstitialPlacement);
}

bool StandInAdvertising::IsRewardedVideoAvailable() {
    const bool available = sdk_.config().rewardedVideoAvailable;
    sdk_.events().Write("ads", "isRewardedVideoAvailable", {{"result", available}});
    return available;
}

void StandInAdvertising::ShowRewardedVideo(const std::string& placementName) {
    const std::string placement = placementName.empty() ? kDefaultRewardedPlacement : placementName;
    const bool shown = sdk_.config().rewardedVideoAvailable && !panel_.showing();
    sdk_.events().Write("ads", "showRewardedVideo", {{"placement", placement}, {"shown", shown}});
    if (shown) Present("Rewarded video", placement);
}

void StandInAdvertising::OnApplicationPause(bool paused) {
    sdk_.events().Write("ads", "onApplicationPause", {{"paused", paused}});
}

void StandInAdvertising::Present(const char* title, const std::string& placement) {
    sdk_.events().Write("ads", "onAdvertOpened", {{"placement", placement}});
    auto closed = [this, placement](const char* by) {
        sdk_.events().Write("ads", "onAdvertClosed", {{"placement", placement}, {"by", by}});
    };
    if (!sdk_.windowed()) {
        closed("headless");
        return;
    }
    panel_.Show(title, placement, sdk_.config().advertSeconds, closed);
}

}  // namespace sky

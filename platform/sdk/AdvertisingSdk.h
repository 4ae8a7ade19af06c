#pragma once
// What the game asks of an advertising mediation SDK: start it with the app's key, load and show
// interstitial adverts, show rewarded videos, hear that the app went to the background, and the events it
// raises about banners and interstitials. The build links a stand-in of our own (StandInAdvertising).
#include <string>

#include "platform/sdk/AdError.h"
#include "platform/sdk/SdkEvent.h"

namespace sky {

class AdvertisingSdk {
public:
    virtual ~AdvertisingSdk() = default;

    // Lets the SDK follow the device's network state (it holds back loads while offline).
    virtual void ShouldTrackNetworkState(bool track) = 0;
    virtual void Init(const std::string& appKey) = 0;
    // Asks for one interstitial; the answer arrives later as interstitialReady or interstitialLoadFailed.
    virtual void LoadInterstitial() = 0;
    virtual bool IsInterstitialReady() = 0;
    virtual void ShowInterstitial() = 0;
    virtual bool IsRewardedVideoAvailable() = 0;
    // An empty placement shows the video under the SDK's default placement.
    virtual void ShowRewardedVideo(const std::string& placementName = {}) = 0;
    virtual void OnApplicationPause(bool paused) = 0;

    SdkEvent<> bannerLoaded{"bannerAdLoaded"};
    SdkEvent<const AdError&> bannerLoadFailed{"bannerAdLoadFailed"};
    SdkEvent<> interstitialReady{"interstitialAdReady"};
    SdkEvent<const AdError&> interstitialLoadFailed{"interstitialAdLoadFailed"};
};

}  // namespace sky

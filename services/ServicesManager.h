#pragma once
// The one component through which the game talks to the advertising, analytics, social and attribution
// SDKs. The first services object becomes the instance and survives every later scene load, so one object
// serves the whole run: it starts the SDKs once, shows interstitials, runs rewarded videos under their
// contract and sends the analytics events. Callers test Instance() before each use; without a services
// object the game plays on without adverts, analytics or rewarded bonuses.
//
// The rewarded-video contract: ShowRewardedVideo runs the caller's callback exactly once, at the end of the
// frame in which a video was available and shown (whether or not the player watches it to the end), and
// never when none was available.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Coroutine.h"
#include "platform/core/SceneSingleton.h"
#include "platform/sdk/AdError.h"
#include "platform/sdk/ProgressionStatus.h"

namespace sky {
class SdkModule;
}  // namespace sky

using ProgressionStatus = sky::ProgressionStatus;  // the analytics SDK's progression status

class ServicesManager : public sky::Component, public sky::SceneSingleton<ServicesManager> {
    SKY_TYPE(ServicesManager)
public:
    using AdCallBack = std::function<void()>;  // a rewarded video's reward: no arguments, no result

    // Instance() (SceneSingleton): the live services object, searched for again once it is gone; may be none.

    // Creation: the surviving instance, the social SDK, the first-launch key.
    void Awake() override;
    // Start-up, once, for the instance only: attribution, analytics, the advert events, the advertising SDK.
    void Start() override;
    // Withdraws the advert-event subscriptions of start-up.
    void OnDisable() override;
    // The paused flag goes to the advertising SDK.
    void OnApplicationPause(bool paused) override;

    void ShowInterstitial();
    void ReloadInterstitial();
    void ReloadRewarded();
    // The rewarded-video flow; the placement is not passed on to the advertising SDK.
    void ShowRewardedVideo(AdCallBack callback, const std::string& placementName);
    void AnalyticsProgressionEvent(ProgressionStatus status, const std::string& progValue);
    void AnalyticsDesignEvent(const std::string& eventName, float progValue);

    // Advertising SDK events: each writes one log line.
    void BannerAdLoadedEvent();
    void BannerAdLoadFailedEvent(const sky::AdError& error);
    void InterstitialAdReadyEvent();
    void InterstitialAdLoadFailedEvent(const sky::AdError& error);

    // Social SDK callbacks.
    void InitCallback();
    void OnHideGame(bool isGameShown);  // game time stands still while the game is hidden

    // The two keys are secrets: configuration settings of the SDK layer (empty by default), read at
    // start-up. They are no registered fields, so no scene, automation answer or saved file holds them.
    std::string adAppKey;         // the advertising SDK's app key; empty: no init
    std::string attributionKey;   // the attribution SDK's API key, 32 upper-case letters and digits; empty: no connect
    AdCallBack adCallBack;        // callback of the rewarded video requested last
    bool sdkInitialized = false;  // the start-up step has initialised the SDKs
    bool isFirstSession = true;   // first launch of this installation
    bool completed = false;       // reward guard of the completion handlers; cleared after every reward

private:
    bool IsLive() { return Instance() == this; }
    sky::SdkModule& Sdk() const;
    void StartSocial();
    void StoreFirstSession();
    void ConnectAttribution();
    void SubscribeAdvertEvents();
    void StartAdvertising();
    // The reward of one request: its own callback, at the end of the frame it was made in.
    sky::Coroutine StartReward(AdCallBack callback, int sceneLoads);

    std::array<int, 4> subscriptions_{};  // advert-event tokens in start-up order; 0: none held
};

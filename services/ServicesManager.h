#pragma once
// The one component through which the game reaches the advertising, analytics, social and attribution
// services. It survives every scene load; callers test Instance() before each use, and without a services
// object the game plays on without adverts, analytics or rewarded bonuses.
#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Coroutine.h"
#include "platform/core/Ref.h"
#include "platform/core/SceneSingleton.h"

// Analytics progression status (0 is never sent).
enum class ProgressionStatus : int32_t { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

class ServicesManager : public sky::Component, public sky::SceneSingleton<ServicesManager> {
    SKY_TYPE(ServicesManager)
public:
    using AdCallBack = std::function<void()>;  // a rewarded video's reward

    // Instance() (SceneSingleton): the live services object; may be none.
    void Awake() override;

    void ShowInterstitial();
    void ReloadInterstitial();
    void ReloadRewarded();
    // Runs `callback` once at the end of this frame when a video is available and shown; otherwise logs
    // that none was and never runs it. The placement is not passed on to the advertising service.
    void ShowRewardedVideo(AdCallBack callback, const std::string& placementName);
    void AnalyticsProgressionEvent(ProgressionStatus status, const std::string& progValue);

    AdCallBack adCallBack;        // reward of the rewarded video requested last
    bool sdkInitialized = false;  // the start-up step has initialised the services
    bool isFirstSession = true;   // first launch of this installation
    bool completed = false;       // reward guard of the completion handlers

private:
    sky::Coroutine StartReward();
    bool InterstitialReady() const;
    bool RewardedVideoAvailable() const;
};

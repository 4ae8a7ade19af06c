#include "services/ServicesManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/core/Settings.h"

SKY_REGISTER(ServicesManager) {
    t.Field("sdkInitialized", &ServicesManager::sdkInitialized);
    t.Field("isFirstSession", &ServicesManager::isFirstSession);
    t.Field("completed", &ServicesManager::completed);
    t.Method("ShowInterstitial", &ServicesManager::ShowInterstitial);
    t.Method("ReloadInterstitial", &ServicesManager::ReloadInterstitial);
    t.Method("ReloadRewarded", &ServicesManager::ReloadRewarded);
}

void ServicesManager::Awake() {
    // The first services object survives every later load; a later one removes itself (at the end of the
    // frame) but still runs the remaining creation steps.
    ServicesManager* live = Instance();
    if (!live || live == this) {
        transform()->SetParent(nullptr);
        sky::DontDestroyOnLoad(gameObject());
        SetInstance(this);
    } else {
        sky::Destroy(gameObject());
    }
    if (sky::Settings::HasKey("NotFirstSession")) {
        isFirstSession = false;
    } else {
        isFirstSession = true;
        sky::Settings::SetInt("NotFirstSession", 1);
    }
    sdkInitialized = false;
}

// No advertising service is linked into this build yet, so no interstitial is ever ready and no rewarded
// video is ever available; the callers' "none available" paths are the ones that run.
bool ServicesManager::InterstitialReady() const { return false; }
bool ServicesManager::RewardedVideoAvailable() const { return false; }

void ServicesManager::ShowInterstitial() {
    if (!InterstitialReady()) sky::Log::Info("ServicesManager: no interstitial ready in the advertising service");
}

void ServicesManager::ReloadInterstitial() { sky::Log::Info("ReloadInterstitial"); }

void ServicesManager::ReloadRewarded() { sky::Log::Info("ReloadRewarded"); }

void ServicesManager::ShowRewardedVideo(AdCallBack callback, const std::string& placementName) {
    adCallBack = std::move(callback);
    if (!RewardedVideoAvailable()) {
        sky::Log::Info("ServicesManager: no rewarded video available in the advertising service (" + placementName +
                       ")");
        return;
    }
    StartCoroutine(StartReward());
}

sky::Coroutine ServicesManager::StartReward() {
    co_await sky::WaitForEndOfFrame();
    if (adCallBack) adCallBack();
    completed = false;
}

void ServicesManager::AnalyticsProgressionEvent(ProgressionStatus status, const std::string& progValue) {
    sky::Log::Info("analytics progression " + std::to_string(int32_t(status)) + " " + progValue);
}

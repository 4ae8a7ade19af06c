#include "services/ServicesManager.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Ref.h"
#include "platform/core/Register.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/sdk/AdvertisingSdk.h"
#include "platform/sdk/AnalyticsSdk.h"
#include "platform/sdk/AttributionSdk.h"
#include "platform/sdk/SdkModule.h"
#include "platform/sdk/SocialSdk.h"

SKY_REGISTER(ServicesManager) {
    t.Field("sdkInitialized", &ServicesManager::sdkInitialized);
    t.Field("isFirstSession", &ServicesManager::isFirstSession);
    t.Field("completed", &ServicesManager::completed);
    t.Method("ShowInterstitial", &ServicesManager::ShowInterstitial);
    t.Method("ReloadInterstitial", &ServicesManager::ReloadInterstitial);
    t.Method("ReloadRewarded", &ServicesManager::ReloadRewarded);
    t.Method("AnalyticsProgressionEvent", &ServicesManager::AnalyticsProgressionEvent);
    t.Method("AnalyticsDesignEvent", &ServicesManager::AnalyticsDesignEvent);
    t.Method("InitCallback", &ServicesManager::InitCallback);
    t.Method("OnHideGame", &ServicesManager::OnHideGame);
}

sky::SdkModule& ServicesManager::Sdk() const { return sky::SdkModule::Of(sky::Engine::Current()); }

// --- creation ------------------------------------------------------------------------------------------

void ServicesManager::Awake() {
    // The first services object survives every later load. A later one removes itself (at the end of the
    // frame) and leaves the SDKs to the instance: it starts nothing, not even the social SDK.
    const bool first = Instance() == this;
    if (first) {
        transform()->SetParent(nullptr);
        sky::DontDestroyOnLoad(gameObject());
        SetInstance(this);
        StartSocial();
    } else {
        sky::Destroy(gameObject());
    }
    StoreFirstSession();
    sdkInitialized = false;
}

void ServicesManager::StartSocial() {
    sky::SocialSdk& social = Sdk().social();
    if (social.IsInitialized()) {
        social.ActivateApp();
        return;
    }
    sky::Ref<ServicesManager> self(this);
    social.Init(
        [self] {
            if (self) self->InitCallback();
        },
        [self](bool isGameShown) {
            if (self) self->OnHideGame(isGameShown);
        });
}

// The game manager's first-session check reads the same key after this, so with a services object it never
// sees a first session.
void ServicesManager::StoreFirstSession() {
    if (sky::Settings::HasKey("NotFirstSession")) {
        isFirstSession = false;
    } else {
        isFirstSession = true;
        sky::Settings::SetInt("NotFirstSession", 1);
    }
}

// --- start-up ------------------------------------------------------------------------------------------

void ServicesManager::Start() {
    if (!IsLive() || sdkInitialized) return;  // a duplicate on its way out, or a second start
    const sky::SdkConfig& config = Sdk().config();
    adAppKey = config.adAppKey;
    attributionKey = config.attributionKey;
    ConnectAttribution();
    Sdk().analytics().Initialize();
    SubscribeAdvertEvents();
    StartAdvertising();
    sky::Log::Info("AdManager == Started by SDK Init");
    sdkInitialized = true;
}

// Log lines say whether a key was there or refused, never what it is.
void ServicesManager::ConnectAttribution() {
    if (attributionKey.empty()) {
        sky::Log::Info("ServicesManager: no attribution key is set; the attribution SDK is not connected");
        return;
    }
    sky::AttributionSdk& attribution = Sdk().attribution();
    if (!attribution.GetInstance(attributionKey)) {
        sky::Log::Info(
            "ServicesManager: the attribution SDK refused its key (32 upper-case letters and digits); "
            "not connected");
        return;
    }
    attribution.Connect();
}

void ServicesManager::SubscribeAdvertEvents() {
    sky::AdvertisingSdk& ads = Sdk().advertising();
    sky::Ref<ServicesManager> self(this);
    subscriptions_ = {
        ads.bannerLoaded.Subscribe([self] {
            if (self) self->BannerAdLoadedEvent();
        }),
        ads.bannerLoadFailed.Subscribe([self](const sky::AdError& e) {
            if (self) self->BannerAdLoadFailedEvent(e);
        }),
        ads.interstitialReady.Subscribe([self] {
            if (self) self->InterstitialAdReadyEvent();
        }),
        ads.interstitialLoadFailed.Subscribe([self](const sky::AdError& e) {
            if (self) self->InterstitialAdLoadFailedEvent(e);
        }),
    };
}

void ServicesManager::StartAdvertising() {
    sky::AdvertisingSdk& ads = Sdk().advertising();
    ads.ShouldTrackNetworkState(true);
    if (adAppKey.empty())
        sky::Log::Info("ServicesManager: no advertising app key is set; the advertising SDK is not initialised");
    else ads.Init(adAppKey);
    ads.LoadInterstitial();
}

// --- lifecycle -----------------------------------------------------------------------------------------

// Only the tokens this object was given are withdrawn, so a duplicate going away leaves the instance's alone.
void ServicesManager::OnDisable() {
    sky::Engine* engine = sky::Engine::CurrentOrNull();
    if (!engine) return;
    sky::AdvertisingSdk& ads = sky::SdkModule::Of(*engine).advertising();
    if (subscriptions_[0]) ads.bannerLoaded.Unsubscribe(subscriptions_[0]);
    if (subscriptions_[1]) ads.bannerLoadFailed.Unsubscribe(subscriptions_[1]);
    if (subscriptions_[2]) ads.interstitialReady.Unsubscribe(subscriptions_[2]);
    if (subscriptions_[3]) ads.interstitialLoadFailed.Unsubscribe(subscriptions_[3]);
    subscriptions_ = {};
}

void ServicesManager::OnApplicationPause(bool paused) {
    if (IsLive()) Sdk().advertising().OnApplicationPause(paused);
}

// --- adverts -------------------------------------------------------------------------------------------

void ServicesManager::ShowInterstitial() {
    sky::AdvertisingSdk& ads = Sdk().advertising();
    if (ads.IsInterstitialReady()) ads.ShowInterstitial();
    else sky::Log::Info("sky-engine: the advertising SDK has no interstitial ready");
}

void ServicesManager::ReloadInterstitial() {
    sky::Log::Info("ReloadInterstitial");
    Sdk().advertising().LoadInterstitial();
}

void ServicesManager::ReloadRewarded() { sky::Log::Info("ReloadRewarded"); }

void ServicesManager::ShowRewardedVideo(AdCallBack callback, const std::string& placementName) {
    adCallBack = callback;
    sky::AdvertisingSdk& ads = Sdk().advertising();
    if (!ads.IsRewardedVideoAvailable()) {
        sky::Log::Info("sky-engine: the advertising SDK has no rewarded video available (placement " + placementName +
                       ")");
        return;
    }
    ads.ShowRewardedVideo();
    // The request's own callback, not the stored one: a second request in the same frame replaces adCallBack,
    // and each reward must still run once.
    StartCoroutine(StartReward(std::move(callback), sky::Engine::Current().sceneLoadCount()));
}

sky::Coroutine ServicesManager::StartReward(AdCallBack callback, int sceneLoads) {
    co_await sky::WaitForEndOfFrame();
    if (sky::Engine::Current().sceneLoadCount() != sceneLoads) {
        sky::Log::Info("ServicesManager: the scene that asked for the reward has reloaded; no reward");
    } else if (callback) {
        callback();
    }
    completed = false;
}

// --- analytics -----------------------------------------------------------------------------------------

void ServicesManager::AnalyticsProgressionEvent(ProgressionStatus status, const std::string& progValue) {
    Sdk().analytics().AddProgressionEvent(status, progValue);
}

void ServicesManager::AnalyticsDesignEvent(const std::string& eventName, float progValue) {
    Sdk().analytics().AddDesignEvent(eventName, progValue);
}

// --- SDK events and callbacks --------------------------------------------------------------------------

void ServicesManager::BannerAdLoadedEvent() { sky::Log::Info("sky-engine: got BannerAdLoadedEvent"); }

void ServicesManager::BannerAdLoadFailedEvent(const sky::AdError& error) {
    sky::Log::Info("sky-engine: got BannerAdLoadFailedEvent, code: " + std::to_string(error.code) +
                   ", description: " + error.description);
}

void ServicesManager::InterstitialAdReadyEvent() { sky::Log::Info("sky-engine: got InterstitialAdReadyEvent"); }

void ServicesManager::InterstitialAdLoadFailedEvent(const sky::AdError& error) {
    sky::Log::Info("sky-engine: got InterstitialAdLoadFailedEvent, code: " + std::to_string(error.code) +
                   ", description: " + error.description);
}

void ServicesManager::InitCallback() {
    sky::SocialSdk& social = Sdk().social();
    if (social.IsInitialized()) social.ActivateApp();
    else sky::Log::Info("ServicesManager: the social SDK failed to initialise");
}

void ServicesManager::OnHideGame(bool isGameShown) { sky::Time::SetTimeScale(isGameShown ? 1.0f : 0.0f); }

#pragma once
// The SDK layer of the engine: the four stand-in SDKs (advertising, analytics, social, attribution) behind
// the interfaces the game's services call, their configuration and their events file. The SDKs answer later
// than they are called, as real ones do: an answer (an interstitial ready, the social SDK started) reaches
// the game at the start of the next frame, before any component's step. In a window a shown advert is a
// panel over the game; headless it closes at once.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/sdk/SdkConfig.h"
#include "platform/sdk/SdkEventLog.h"

namespace sky {

class AdvertisingSdk;
class AnalyticsSdk;
class AttributionSdk;
class Engine;
class SocialSdk;
class StandInAdvertising;
class StandInAnalytics;
class StandInAttribution;
class StandInSocial;

class SdkModule final : public EngineModule {
public:
    // The engine's SDK layer; added headless, with the data directory's settings, if the program installed
    // none.
    static SdkModule& Of(Engine& engine);

    // `windowed`: shown adverts stay on screen for their time (else they close at once).
    SdkModule(Engine& engine, SdkConfig config, bool windowed);
    ~SdkModule() override;

    AdvertisingSdk& advertising();
    AnalyticsSdk& analytics();
    SocialSdk& social();
    AttributionSdk& attribution();
    StandInAdvertising& standInAdvertising() { return *advertising_; }
    StandInSocial& standInSocial() { return *social_; }

    SdkConfig& config() { return config_; }
    SdkEventLog& events() { return events_; }
    bool windowed() const { return windowed_; }

    // Runs `answer` at the start of the next frame.
    void Later(std::function<void()> answer);

    void BeginFrame() override;

private:
    Engine& engine_;
    SdkConfig config_;
    SdkEventLog events_;
    bool windowed_;
    std::vector<std::function<void()>> answers_;  // due at the next frame's start, in call order
    std::unique_ptr<StandInAdvertising> advertising_;
    std::unique_ptr<StandInAnalytics> analytics_;
    std::unique_ptr<StandInSocial> social_;
    std::unique_ptr<StandInAttribution> attribution_;
};

}  // namespace sky

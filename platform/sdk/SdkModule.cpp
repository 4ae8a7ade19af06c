#include "platform/sdk/SdkModule.h"

#include <exception>

#include "platform/core/DataError.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/ModuleRegistry.h"
#include "platform/core/Paths.h"
#include "platform/sdk/StandInAdvertising.h"
#include "platform/sdk/StandInAnalytics.h"
#include "platform/sdk/StandInAttribution.h"
#include "platform/sdk/StandInSocial.h"

namespace sky {
namespace {

// After the UI (40), so a tap that closes the advert panel has been routed before the panel's clock looks.
[[maybe_unused]] const bool installed = ModuleRegistry::AddModule(
    {"sdk", 60, [](Engine& engine, const ModuleOptions& o) {
         SdkConfig config = SdkConfig::Load(Paths::PersistentDataPath(), o.arguments);
         engine.AddModule(std::make_unique<SdkModule>(engine, std::move(config), !o.headless));
     }});

}  // namespace

SdkModule& SdkModule::Of(Engine& engine) {
    if (auto* m = engine.GetModule<SdkModule>()) return *m;
    return *engine.AddModule(
        std::make_unique<SdkModule>(engine, SdkConfig::Load(Paths::PersistentDataPath(), {}), false));
}

SdkModule::SdkModule(Engine& engine, SdkConfig config, bool windowed)
    : engine_(engine),
      config_(std::move(config)),
      events_(engine, Paths::PersistentDataPath()),
      windowed_(windowed),
      advertising_(std::make_unique<StandInAdvertising>(engine, *this)),
      analytics_(std::make_unique<StandInAnalytics>(*this)),
      social_(std::make_unique<StandInSocial>(*this)),
      attribution_(std::make_unique<StandInAttribution>(*this)) {}

SdkModule::~SdkModule() = default;

AdvertisingSdk& SdkModule::advertising() { return *advertising_; }
AnalyticsSdk& SdkModule::analytics() { return *analytics_; }
SocialSdk& SdkModule::social() { return *social_; }
AttributionSdk& SdkModule::attribution() { return *attribution_; }

void SdkModule::Later(std::function<void()> answer) { answers_.push_back(std::move(answer)); }

void SdkModule::BeginFrame() {
    // Answers given now that ask for more are answered next frame, as the real SDKs' would be.
    auto due = std::move(answers_);
    answers_.clear();
    for (auto& answer : due) {
        try {
            answer();
        } catch (const DataError&) { throw; } catch (const std::exception& e) {
            Log::Error(std::string("an SDK callback failed: ") + e.what());
        }
    }
    advertising_->Tick();
}

}  // namespace sky

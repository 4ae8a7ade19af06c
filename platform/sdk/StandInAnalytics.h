#pragma once
// Our stand-in for a game analytics SDK: every event goes to the events file (progression events with their
// status and level text, design events with their name and value).
#include "platform/sdk/AnalyticsSdk.h"

namespace sky {

class SdkModule;

class StandInAnalytics final : public AnalyticsSdk {
public:
    explicit StandInAnalytics(SdkModule& sdk) : sdk_(sdk) {}

    void Initialize() override;
    void AddProgressionEvent(ProgressionStatus status, const std::string& progression) override;
    void AddDesignEvent(const std::string& eventName, float value) override;

private:
    SdkModule& sdk_;
};

}  // namespace sky

#include "platform/sdk/StandInAnalytics.h"

#include "platform/sdk/SdkModule.h"

namespace sky {

void StandInAnalytics::Initialize() { sdk_.events().Write("analytics", "initialize"); }

void StandInAnalytics::AddProgressionEvent(ProgressionStatus status, const std::string& progression) {
    sdk_.events().Write("analytics", "addProgressionEvent", {{"status", int32_t(status)}, {"level", progression}});
}

void StandInAnalytics::AddDesignEvent(const std::string& eventName, float value) {
    sdk_.events().Write("analytics", "addDesignEvent", {{"event", eventName}, {"value", value}});
}

}  // namespace sky

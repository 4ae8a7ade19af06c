#pragma once
// What the game asks of a game analytics SDK: start it, then progression events (a level started,
// completed or failed, with the level as text) and design events (a name and a value). The build links a
// stand-in of our own (StandInAnalytics).
#include <string>

#include "platform/sdk/ProgressionStatus.h"

namespace sky {

class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk() = default;

    virtual void Initialize() = 0;
    virtual void AddProgressionEvent(ProgressionStatus status, const std::string& progression) = 0;
    virtual void AddDesignEvent(const std::string& eventName, float value) = 0;
};

}  // namespace sky

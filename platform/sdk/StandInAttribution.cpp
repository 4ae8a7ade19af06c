#include "platform/sdk/StandInAttribution.h"

#include "platform/sdk/SdkConfig.h"
#include "platform/sdk/SdkModule.h"

namespace sky {

bool StandInAttribution::GetInstance(const std::string& apiKey) {
    hasInstance_ = SdkConfig::IsAttributionKey(apiKey);
    sdk_.events().Write("attribution", "getInstance", {{"accepted", hasInstance_}});
    return hasInstance_;
}

void StandInAttribution::Connect() {
    connected_ = hasInstance_;
    sdk_.events().Write("attribution", "connect", {{"connected", connected_}});
}

}  // namespace sky

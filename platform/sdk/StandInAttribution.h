#pragma once
// Our stand-in for an install-attribution SDK: it takes an API key of its form (32 upper-case letters and
// digits) and refuses any other, and records the connect. The key itself is never written anywhere.
#include "platform/sdk/AttributionSdk.h"

namespace sky {

class SdkModule;

class StandInAttribution final : public AttributionSdk {
public:
    explicit StandInAttribution(SdkModule& sdk) : sdk_(sdk) {}

    bool GetInstance(const std::string& apiKey) override;
    void Connect() override;
    bool connected() const { return connected_; }

private:
    SdkModule& sdk_;
    bool hasInstance_ = false;  // a key of the right form was given
    bool connected_ = false;
};

}  // namespace sky

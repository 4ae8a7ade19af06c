#pragma once
// What the game asks of an install-attribution SDK: an instance for the app's API key, then one connect.
// The build links a stand-in of our own (StandInAttribution).
#include <string>

namespace sky {

class AttributionSdk {
public:
    virtual ~AttributionSdk() = default;

    // False when the SDK refuses the key (it takes 32 upper-case letters and digits); connect then does
    // nothing.
    virtual bool GetInstance(const std::string& apiKey) = 0;
    virtual void Connect() = 0;
};

}  // namespace sky

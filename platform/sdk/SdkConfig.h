#pragma once
// How the stand-in SDKs behave, so every advert and reward path can be played and tested: whether a
// rewarded video is available, whether interstitial loads fill or fail (with which error), whether the
// social SDK starts, how long a shown advert stays up in a window, and the two keys the game hands the
// SDKs. Read from sdk-config.json in the data directory, then the command line; the automation driver's
// sdkConfig command reads and changes it while the game runs.
//
// The keys are secrets: nothing here writes them anywhere, Describe() says only whether each is set, and
// errors name the setting, never its value.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Json.h"

namespace sky {

struct SdkConfig {
    bool rewardedVideoAvailable = true;                    // a rewarded video can be shown
    bool interstitialFill = true;                          // a load readies one interstitial; false: loads fail
    int32_t interstitialErrorCode = 509;                   // the failed load's error code
    std::string interstitialErrorText = "No ads to show";  // and its description
    bool socialInitSucceeds = true;                        // the social SDK's start succeeds
    float advertSeconds = 3;                               // a shown advert closes by itself after this, real seconds
    std::string adAppKey;                                  // the advertising SDK's app key; empty: none
    std::string attributionKey;                            // the attribution SDK's API key; empty: none

    static constexpr const char* kFileName = "sdk-config.json";

    // The attribution SDK's key form: 32 upper-case letters and digits.
    static bool IsAttributionKey(std::string_view key);

    // Changes the settings an object names (the file's and the sdkConfig command's form). Throws
    // std::runtime_error on an unknown name, a wrong type or a refused value, and then changes nothing.
    void Apply(const Json& settings);
    // The command line's flags (--rewarded-video available|none, --interstitial fill|fail,
    // --interstitial-error CODE:TEXT, --social-init ok|fail, --advert-seconds S, --ad-app-key KEY,
    // --attribution-key KEY); other arguments are left alone. Throws like Apply.
    void ApplyArguments(const std::vector<std::string>& args);
    // Every setting; each key only as true when set.
    Json Describe() const;

    // Defaults, then the data directory's file (when there is one), then the command line. Throws
    // std::runtime_error naming the file or the flag.
    static SdkConfig Load(const std::string& dataDir, const std::vector<std::string>& args);
};

}  // namespace sky

#include "platform/sdk/SdkConfig.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

#include "platform/core/Files.h"
#include "platform/core/JsonReader.h"
#include "platform/core/ModuleRegistry.h"

namespace sky {
namespace {

constexpr size_t kMaxKeyLength = 256;  // longer than any real app key
constexpr float kMaxAdvertSeconds = 600;

[[noreturn]] void Refuse(const std::string& name, const std::string& why) {
    throw std::runtime_error(name + " " + why);
}

bool Flag(const Json& v, const std::string& name) {
    if (!v.is_boolean()) Refuse(name, "is true or false");
    return v.get<bool>();
}

std::string Text(const Json& v, const std::string& name) {
    if (!v.is_string()) Refuse(name, "is a text");
    return v.get<std::string>();
}

// The setting `name` of `c` takes the value `v`.
void Set(SdkConfig& c, const std::string& name, const Json& v) {
    if (name == "rewardedVideoAvailable") {
        c.rewardedVideoAvailable = Flag(v, name);
    } else if (name == "interstitialFill") {
        c.interstitialFill = Flag(v, name);
    } else if (name == "interstitialErrorCode") {
        if (!v.is_number_integer() || v.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
            v.get<int64_t>() > std::numeric_limits<int32_t>::max())
            Refuse(name, "is a whole number that fits 32 bits");
        c.interstitialErrorCode = int32_t(v.get<int64_t>());
    } else if (name == "interstitialErrorText") {
        c.interstitialErrorText = Text(v, name);
    } else if (name == "socialInitSucceeds") {
        c.socialInitSucceeds = Flag(v, name);
    } else if (name == "advertSeconds") {
        if (!v.is_number() || !std::isfinite(v.get<double>()) || v.get<double>() < 0 ||
            v.get<double>() > kMaxAdvertSeconds)
            Refuse(name, "is a number of seconds from 0 to 600");
        c.advertSeconds = v.get<float>();
    } else if (name == "adAppKey") {
        const std::string key = Text(v, name);
        if (key.size() > kMaxKeyLength) Refuse(name, "is refused: longer than 256 characters");
        c.adAppKey = key;
    } else if (name == "attributionKey") {
        const std::string key = Text(v, name);
        if (!key.empty() && !SdkConfig::IsAttributionKey(key))
            Refuse(name, "is refused: it takes 32 upper-case letters and digits");
        c.attributionKey = key;
    } else {
        Refuse("'" + name + "'", "is no setting of the SDKs");
    }
}

// "none"/"available" and the like: the first word gives true, the second false.
bool Choice(const std::string& flag, const std::string& value, const char* yes, const char* no) {
    if (value == yes) return true;
    if (value == no) return false;
    Refuse(flag, std::string("takes ") + yes + " or " + no);
}

}  // namespace

bool SdkConfig::IsAttributionKey(std::string_view key) {
    if (key.size() != 32) return false;
    for (char ch : key)
        if (!((ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9'))) return false;
    return true;
}

void SdkConfig::Apply(const Json& settings) {
    if (!settings.is_object()) throw std::runtime_error("the SDK settings are a JSON object");
    SdkConfig next = *this;
    for (auto it = settings.begin(); it != settings.end(); ++it)
        Set(next, it.key(), it.value());
    *this = std::move(next);
}

namespace {
// The program refuses options nobody declares; these are read by ApplyArguments.
[[maybe_unused]] const bool flagsDeclared = [] {
    using V = ModuleFlag::Value;
    ModuleRegistry::AddFlag({"--rewarded-video", V::Text, 0, 0, "available|none: stand-in rewarded videos"});
    ModuleRegistry::AddFlag({"--interstitial", V::Text, 0, 0, "fill|fail: stand-in interstitials"});
    ModuleRegistry::AddFlag({"--interstitial-error", V::Text, 0, 0, "CODE:TEXT: the interstitial's failure"});
    ModuleRegistry::AddFlag({"--social-init", V::Text, 0, 0, "ok|fail: the social SDK's start"});
    ModuleRegistry::AddFlag({"--advert-seconds", V::Text, 0, 0, "S: how long an advert shows, seconds"});
    ModuleRegistry::AddFlag({"--ad-app-key", V::Text, 0, 0, "KEY: the advertising app key"});
    ModuleRegistry::AddFlag({"--attribution-key", V::Text, 0, 0, "KEY: the attribution key"});
    return true;
}();
}  // namespace

void SdkConfig::ApplyArguments(const std::vector<std::string>& args) {
    Json settings = Json::object();
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        const bool ours = a == "--rewarded-video" || a == "--interstitial" || a == "--interstitial-error" ||
                          a == "--social-init" || a == "--advert-seconds" || a == "--ad-app-key" ||
                          a == "--attribution-key";
        if (!ours) continue;
        if (i + 1 >= args.size()) Refuse(a, "needs a value");
        const std::string& v = args[++i];
        if (a == "--rewarded-video") {
            settings["rewardedVideoAvailable"] = Choice(a, v, "available", "none");
        } else if (a == "--interstitial") {
            settings["interstitialFill"] = Choice(a, v, "fill", "fail");
        } else if (a == "--social-init") {
            settings["socialInitSucceeds"] = Choice(a, v, "ok", "fail");
        } else if (a == "--interstitial-error") {
            const size_t colon = v.find(':');
            int32_t code = 0;
            const char* end = v.data() + (colon == std::string::npos ? v.size() : colon);
            const auto r = std::from_chars(v.data(), end, code);
            if (colon == std::string::npos || r.ec != std::errc() || r.ptr != end) Refuse(a, "takes CODE:TEXT");
            settings["interstitialErrorCode"] = code;
            settings["interstitialErrorText"] = v.substr(colon + 1);
        } else if (a == "--advert-seconds") {
            double seconds = 0;
            const auto r = std::from_chars(v.data(), v.data() + v.size(), seconds);
            if (r.ec != std::errc() || r.ptr != v.data() + v.size()) Refuse(a, "takes a number of seconds");
            settings["advertSeconds"] = seconds;
        } else {
            settings[a == "--ad-app-key" ? "adAppKey" : "attributionKey"] = v;
        }
    }
    try {
        Apply(settings);
    } catch (const std::runtime_error& e) { throw std::runtime_error(std::string("command line: ") + e.what()); }
}

Json SdkConfig::Describe() const {
    return {{"rewardedVideoAvailable", rewardedVideoAvailable},
            {"interstitialFill", interstitialFill},
            {"interstitialErrorCode", interstitialErrorCode},
            {"interstitialErrorText", interstitialErrorText},
            {"socialInitSucceeds", socialInitSucceeds},
            {"advertSeconds", advertSeconds},
            {"adAppKey", !adAppKey.empty()},
            {"attributionKey", !attributionKey.empty()}};
}

SdkConfig SdkConfig::Load(const std::string& dataDir, const std::vector<std::string>& args) {
    SdkConfig c;
    const std::string path = Files::Join(dataDir, kFileName);
    if (std::optional<std::string> text = Files::Read(path)) {
        // Only the place of a fault: the file holds keys, and the parser's own message quotes what it read.
        const Json settings = JsonReader::Parse(*text, path, JsonReader::Quote::PositionOnly);
        try {
            c.Apply(settings);
        } catch (const std::runtime_error& e) { throw std::runtime_error(path + ": " + e.what()); }
    }
    c.ApplyArguments(args);
    return c;
}

}  // namespace sky

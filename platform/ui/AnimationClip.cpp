#include "platform/ui/AnimationClip.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <stdexcept>

#include "platform/core/DataChecks.h"
#include "platform/core/Files.h"
#include "platform/core/GameObject.h"
#include "platform/core/Json.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Paths.h"
#include "platform/core/Transform.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace sky {
namespace {

using P = AnimationClip::Property;

const std::map<std::string, std::pair<P, int>>& Properties() {
    static const std::map<std::string, std::pair<P, int>> m = {
        {"localPosition", {P::LocalPosition, 3}},
        {"anchoredPosition", {P::AnchoredPosition, 2}},
        {"localScale", {P::LocalScale, 3}},
        {"localEulerAngles", {P::LocalEulerAngles, 3}},
        {"sizeDelta", {P::SizeDelta, 2}},
        {"color", {P::Color, 4}},
        {"alpha", {P::Alpha, 1}},
        {"active", {P::Active, 1}},
    };
    return m;
}

void Apply(GameObject& o, P property, const float* v) {
    Transform* t = o.transform();
    switch (property) {
    case P::LocalPosition: t->SetLocalPosition({v[0], v[1], v[2]}); break;
    case P::AnchoredPosition: t->SetLocalPosition({v[0], v[1], t->localPosition().z}); break;
    case P::LocalScale: t->SetLocalScale({v[0], v[1], v[2]}); break;
    case P::LocalEulerAngles: t->SetLocalEulerAngles({v[0], v[1], v[2]}); break;
    case P::SizeDelta:
        if (auto* rt = o.GetComponent<RectTransform>()) rt->sizeDelta = {v[0], v[1]};
        break;
    case P::Color:
        if (auto* g = o.GetComponent<Graphic>()) g->color = {v[0], v[1], v[2], v[3]};
        break;
    case P::Alpha:
        if (auto* g = o.GetComponent<Graphic>()) g->color.a = v[0];
        break;
    case P::Active:
        if (o.activeSelf() != (v[0] > 0.5f)) o.SetActive(v[0] > 0.5f);
        break;
    }
}

}  // namespace

std::shared_ptr<AnimationClip> AnimationClip::LoadAsset(const std::string& relativePath) {
    auto text = Files::Read(Paths::Asset(relativePath));
    if (!text) throw std::runtime_error("no such animation file: " + relativePath);
    return FromJson(*text, relativePath);
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const std::string& text, const std::string& name) {
    const Json j = JsonReader::Parse(text, name);
    auto fail = [&](const std::string& why) { throw std::runtime_error(name + ": " + why); };
    if (!j.is_object()) fail("an animation is a JSON object");
    auto clip = std::make_shared<AnimationClip>();
    if (j.contains("length")) {
        if (!j["length"].is_number() || j["length"].get<float>() <= 0) fail("\"length\" is a positive number");
        clip->length = j["length"].get<float>();
    }
    if (j.contains("loop")) {
        if (!j["loop"].is_boolean()) fail("\"loop\" is true or false");
        clip->loop = j["loop"].get<bool>();
    }
    if (!j.contains("curves") || !j["curves"].is_array()) fail("\"curves\" is an array");
    for (size_t i = 0; i < j["curves"].size(); ++i) {
        const Json& c = j["curves"][i];
        const std::string where = "curves[" + std::to_string(i) + "]";
        if (!c.is_object() || !c.contains("property") || !c["property"].is_string())
            fail(where + " needs a \"property\"");
        auto it = Properties().find(c["property"].get<std::string>());
        if (it == Properties().end()) fail(where + ": unknown property '" + c["property"].get<std::string>() + "'");
        Curve curve{c.value("path", std::string()), it->second.first, it->second.second, {}};
        if (!c.contains("keys") || !c["keys"].is_array() || c["keys"].empty()) fail(where + " needs \"keys\"");
        for (const Json& k : c["keys"]) {
            if (!k.is_array() || int(k.size()) != curve.width + 1)
                fail(where + ": each key is [time, " + std::to_string(curve.width) + " value(s)]");
            Key key{};
            for (size_t n = 0; n < k.size(); ++n) {
                if (!k[n].is_number()) fail(where + ": keys hold numbers");
                (n == 0 ? key.time : key.values[n - 1]) = k[n].get<float>();
            }
            if (!curve.keys.empty() && key.time < curve.keys.back().time) fail(where + ": keys go in time order");
            curve.keys.push_back(key);
        }
        clip->curves.push_back(std::move(curve));
    }
    return clip;
}

void AnimationClip::Sample(GameObject& root, float time) const {
    for (const Curve& c : curves) {
        GameObject* o = &root;
        if (!c.path.empty()) {
            Transform* t = root.transform()->Find(c.path);
            if (!t) continue;  // a missing child is simply not animated
            o = t->gameObject();
        }
        float v[4] = {0, 0, 0, 0};
        const auto& keys = c.keys;
        auto next = std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
        if (next == keys.begin()) {
            std::copy_n(keys.front().values, 4, v);
        } else if (next == keys.end()) {
            std::copy_n(keys.back().values, 4, v);
        } else {
            const Key& a = *(next - 1);
            const Key& b = *next;
            const float span = b.time - a.time;
            const float f = span > 0 ? (time - a.time) / span : 1;
            for (int n = 0; n < 4; ++n)
                v[n] = a.values[n] + (b.values[n] - a.values[n]) * f;
        }
        Apply(*o, c.property, v);
    }
}

namespace {
[[maybe_unused]] const bool checked =
    DataChecks::AddFileCheck({[](const std::string& p) {
                                  return DataChecks::StartsWith(p, "animations/") && DataChecks::EndsWith(p, ".json") &&
                                         !DataChecks::EndsWith(p, ".controller.json");
                              },
                              [](const std::string& p) { AnimationClip::LoadAsset(p); }});
}  // namespace

}  // namespace sky

#include "platform/ui/AnimatorController.h"

#include <stdexcept>

#include "platform/core/DataChecks.h"
#include "platform/core/Files.h"
#include "platform/core/Json.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Paths.h"

namespace sky {

std::shared_ptr<AnimatorController> AnimatorController::LoadAsset(const std::string& relativePath) {
    auto text = Files::Read(Paths::Asset(relativePath));
    if (!text) throw std::runtime_error("no such animator file: " + relativePath);
    return FromJson(*text, relativePath);
}

// Linear search: with duplicate names the first one wins, and -1 means there is none.
int AnimatorController::FindState(const std::string& name) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return int(i);
    return -1;
}

int AnimatorController::FindParameter(const std::string& name) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == name) return int(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const std::string& text, const std::string& name) {
    const Json j = JsonReader::Parse(text, name);
    auto fail = [&](const std::string& why) { throw std::runtime_error(name + ": " + why); };
    if (!j.is_object()) fail("an animator is a JSON object");
    auto ac = std::make_shared<AnimatorController>();

    for (const Json& p : j.value("parameters", Json::array())) {
        if (!p.is_object() || !p.contains("name") || !p["name"].is_string()) fail("each parameter needs a \"name\"");
        const std::string type = p.value("type", std::string("bool"));
        if (type != "trigger" && type != "bool") fail("parameter types are \"trigger\" or \"bool\"");
        ac->parameters.push_back({p["name"].get<std::string>(), type == "trigger", p.value("default", false)});
    }
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
        fail("\"states\" lists at least one state");
    for (const Json& s : j["states"]) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) fail("each state needs a \"name\"");
        State state{s["name"].get<std::string>(), nullptr, s.value("speed", 1.0f)};
        if (s.contains("clip") && !s["clip"].is_null()) {
            if (!s["clip"].is_string()) fail("a state's \"clip\" is an animation file name");
            state.clip = Assets::Load<AnimationClip>(s["clip"].get<std::string>());
        }
        ac->states.push_back(std::move(state));
    }
    if (j.contains("defaultState")) {
        ac->defaultState = j["defaultState"].is_string() ? ac->FindState(j["defaultState"].get<std::string>()) : -1;
        if (ac->defaultState < 0) fail("\"defaultState\" names no state");
    }
    for (const Json& t : j.value("transitions", Json::array())) {
        if (!t.is_object() || !t.contains("from") || !t.contains("to")) fail("each transition has \"from\" and \"to\"");
        const std::string from = t["from"].get<std::string>();
        Transition tr{from == "Any" ? -1 : ac->FindState(from),
                      ac->FindState(t["to"].get<std::string>()),
                      {},
                      t.value("exitTime", -1.0f)};
        if ((from != "Any" && tr.from < 0) || tr.to < 0) fail("a transition names a missing state");
        for (const Json& c : t.value("conditions", Json::array())) {
            const int p = ac->FindParameter(c.value("parameter", std::string()));
            if (p < 0) fail("a condition names a missing parameter");
            tr.conditions.push_back({p, c.value("equals", true)});
        }
        if (tr.conditions.empty() && tr.exitTime < 0) fail("a transition needs conditions or an exitTime");
        ac->transitions.push_back(std::move(tr));
    }
    return ac;
}

namespace {
[[maybe_unused]] const bool checked =
    DataChecks::AddFileCheck({[](const std::string& p) { return DataChecks::EndsWith(p, ".controller.json"); },
                              [](const std::string& p) { AnimatorController::LoadAsset(p); }});
}  // namespace

}  // namespace sky

// The automation driver's commands over objects and fields: find, get, set, call, components, setActive,
// timeScale, scene. get, set and call name a component by object path and type, or by type alone (the first
// active one in scene order), so scripts need not know where the scene keeps a manager. And appPause, which
// sends the app to the background and back as a window or a phone would.
#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "platform/core/AutomationCommands.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ReadContext.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"

namespace sky {
namespace {

std::string Text(const Json& cmd, const char* key) {
    if (!cmd.contains(key) || !cmd[key].is_string()) throw std::runtime_error(std::string("needs \"") + key + "\"");
    return cmd[key].get<std::string>();
}

// Inactive objects are found too: a driver may need to look into hidden views.
GameObject* FindAny(Engine& engine, std::string path) {
    if (!path.empty() && path.front() == '/') path.erase(0, 1);
    if (GameObject* o = GameObject::FindInRoots(engine.activeScene().roots, path)) return o;
    return GameObject::FindInRoots(engine.persistentScene().roots, path);
}

GameObject* ObjectAt(Engine& engine, const Json& cmd) {
    const std::string path = Text(cmd, "path");
    GameObject* o = FindAny(engine, path);
    if (!o) throw std::runtime_error("no object at '" + path + "'");
    return o;
}

const TypeInfo& ComponentType(const Json& cmd) {
    const std::string typeName = Text(cmd, "component");
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) throw std::runtime_error("unknown component type '" + typeName + "'");
    return *type;
}

// Every active and enabled component of `type` (or a type derived from it), in scene order.
std::vector<Component*> ActiveComponents(Engine& engine, const TypeInfo& type) {
    std::vector<Component*> found;
    engine.ForEachObject([&](GameObject& o) {
        for (auto& c : o.components())
            if (c->Type().IsA(type) && c->isActiveAndEnabled()) found.push_back(c.get());
        return true;
    });
    return found;
}

Component* ComponentOf(Engine& engine, const Json& cmd) {
    const TypeInfo& type = ComponentType(cmd);
    if (!cmd.contains("path")) {
        const std::vector<Component*> all = ActiveComponents(engine, type);
        if (all.empty()) throw std::runtime_error("no active " + type.name + " in the scene");
        return all.front();
    }
    GameObject* o = ObjectAt(engine, cmd);
    Component* c = o->GetComponent(type);
    if (!c) throw std::runtime_error(o->Path() + " has no " + type.name);
    return c;
}

ReadContext ContextFor(Engine& engine, const Component* c, const std::string& field) {
    ReadContext ctx;
    ctx.file = "automation";
    ctx.objectPath = c->gameObject()->Path();
    ctx.field = field;
    ctx.resolve = [&engine](const std::string& p) { return FindAny(engine, p); };
    return ctx;
}

Json Find(Engine& engine, const Json& cmd) {
    GameObject* o = FindAny(engine, Text(cmd, "path"));
    if (!o) return {{"found", false}};
    Json comps = Json::array();
    for (auto& c : o->components())
        comps.push_back(c->Type().name);
    return {{"found", true},
            {"active", o->activeInHierarchy()},
            {"activeSelf", o->activeSelf()},
            {"tag", o->tag},
            {"components", comps}};
}

Json Get(Engine& engine, const Json& cmd) {
    Component* c = ComponentOf(engine, cmd);
    const std::string field = Text(cmd, "field");
    if (field == "enabled") return {{"value", c->enabled()}};
    const TypeInfo* owner = nullptr;
    const FieldInfo* f = c->Type().FindField(field, &owner);
    if (!f) throw std::runtime_error(c->Type().name + " has no field '" + field + "'");
    WriteContext w;
    w.scenePaths = true;
    return {{"value", f->write(owner->fromComponent(c), w)}};
}

Json Set(Engine& engine, const Json& cmd) {
    Component* c = ComponentOf(engine, cmd);
    const std::string field = Text(cmd, "field");
    if (!cmd.contains("value")) throw std::runtime_error("needs \"value\"");
    if (field == "enabled") {
        if (!cmd["value"].is_boolean()) throw std::runtime_error("enabled is true or false");
        c->SetEnabled(cmd["value"].get<bool>());
        return Json::object();
    }
    const TypeInfo* owner = nullptr;
    const FieldInfo* f = c->Type().FindField(field, &owner);
    if (!f) throw std::runtime_error(c->Type().name + " has no field '" + field + "'");
    ReadContext ctx = ContextFor(engine, c, field);
    f->read(owner->fromComponent(c), cmd["value"], ctx);
    ctx.RunDeferred();
    return Json::object();
}

Json Call(Engine& engine, const Json& cmd) {
    Component* c = ComponentOf(engine, cmd);
    const std::string method = Text(cmd, "method");
    const TypeInfo* owner = nullptr;
    const MethodInfo* m = c->Type().FindMethod(method, &owner);
    if (!m) throw std::runtime_error(c->Type().name + " has no operation '" + method + "'");
    ReadContext ctx = ContextFor(engine, c, method);
    const Json args = cmd.contains("args") ? cmd["args"] : Json::array();
    return {{"result", m->call(owner->fromComponent(c), args, ctx)}};
}

Json Components(Engine& engine, const Json& cmd) {
    Json list = Json::array();
    for (Component* c : ActiveComponents(engine, ComponentType(cmd)))
        list.push_back({{"path", c->gameObject()->Path()}, {"type", c->Type().name}});
    return {{"components", list}};
}

Json SetActive(Engine& engine, const Json& cmd) {
    GameObject* o = ObjectAt(engine, cmd);
    if (!cmd.contains("value") || !cmd["value"].is_boolean()) throw std::runtime_error("needs \"value\": true|false");
    o->SetActive(cmd["value"].get<bool>());
    return Json::object();
}

Json TimeScale(Engine& engine, const Json& cmd) {
    if (cmd.contains("value")) {
        const double scale = cmd["value"].is_number() ? cmd["value"].get<double>() : -1.0;
        if (!(scale >= 0 && scale <= double(std::numeric_limits<float>::max())))
            throw std::runtime_error("value is a finite number, 0 or more");
        engine.time().timeScale = float(scale);
    }
    return {
        {"value", engine.time().timeScale}, {"time", engine.time().time}, {"unscaledTime", engine.time().unscaledTime}};
}

// {"cmd": "appPause", "paused": true|false}
Json AppPause(Engine& engine, const Json& cmd) {
    if (!cmd.contains("paused") || !cmd["paused"].is_boolean())
        throw std::runtime_error("needs \"paused\": true|false");
    engine.SetApplicationPaused(cmd["paused"].get<bool>());
    return {{"paused", engine.applicationPaused()}};
}

Json SceneInfo(Engine& engine, const Json&) {
    auto& s = engine.activeScene();
    return {{"name", s.name},
            {"buildIndex", s.buildIndex},
            {"loads", engine.sceneLoadCount()},
            {"objects", engine.objectCount()}};
}

[[maybe_unused]] const bool registered =
    AutomationCommands::AddCommand("find", Find) && AutomationCommands::AddCommand("get", Get) &&
    AutomationCommands::AddCommand("set", Set) && AutomationCommands::AddCommand("call", Call) &&
    AutomationCommands::AddCommand("components", Components) &&
    AutomationCommands::AddCommand("setActive", SetActive) && AutomationCommands::AddCommand("timeScale", TimeScale) &&
    AutomationCommands::AddCommand("scene", SceneInfo) && AutomationCommands::AddCommand("appPause", AppPause);

}  // namespace
}  // namespace sky

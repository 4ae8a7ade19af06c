#include "platform/core/FieldCodec.h"

#include <cstdint>
#include <cstdio>

namespace sky {

// Picks one of three forms: a path relative to the root being written, a scene path, or a handle
// to the live object. The first child of the root's third child becomes "@/2/0".
Json WriteObjectRef(const GameObject* target, WriteContext& ctx) {
    if (!target) return nullptr;
    if (ctx.root && target->transform()->IsChildOf(ctx.root->transform())) {
        // Child-index path from the root: exact even where siblings share a name.
        std::string path;
        for (const Transform* t = target->transform(); t != ctx.root->transform(); t = t->parent())
            path = "/" + std::to_string(t->GetSiblingIndex()) + path;
        return "@" + path;
    }
    if (ctx.scenePaths) return "/" + target->Path();
    const ObjectHandle h = target->Handle();
    return Json{{"handle", Json::array({h.slot, h.generation})}};
}

GameObject* ResolveObjectRef(const Json& j, ReadContext& ctx) {
    if (j.is_string()) return ctx.resolve ? ctx.resolve(j.get<std::string>()) : nullptr;
    // {"handle": [slot, generation]}, as copies write references to objects outside the copied tree.
    auto part = [&](size_t i) {
        const Json& v = j["handle"][i];
        if (!v.is_number_unsigned() || v.get<uint64_t>() > UINT32_MAX)
            ctx.Fail("malformed reference " + DescribeRef(j) + ": a handle is two whole numbers from 0 to 4294967295");
        return v.get<uint32_t>();
    };
    if (!j.is_object() || !j.contains("handle") || !j["handle"].is_array() || j["handle"].size() != 2 || j.size() != 1)
        ctx.Fail("malformed reference " + DescribeRef(j) + ": expected a path or {\"handle\": [slot, generation]}");
    const ObjectHandle h{part(0), part(1)};
    return dynamic_cast<GameObject*>(Object::Lookup(h));
}

std::string DescribeRef(const Json& j) { return j.is_string() ? "'" + j.get<std::string>() + "'" : j.dump(); }

void FieldCodec<Color>::Read(const Json& j, Color& out, ReadContext& ctx) {
    if (j.is_string()) {
        const std::string s = j.get<std::string>();
        unsigned r = 0, g = 0, b = 0, a = 255;
        // The length is checked as well because sscanf alone would accept short digit groups and
        // trailing text. "#FF8000" gives 1, about 0.502 and 0, with alpha left at 255, so 1.
        const bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%02x%02x%02x", &r, &g, &b) == 3) ||
                        (s.size() == 9 && std::sscanf(s.c_str(), "#%02x%02x%02x%02x", &r, &g, &b, &a) == 4);
        if (!ok) ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
        out = {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
        return;
    }
    if (!j.is_array() || (j.size() != 3 && j.size() != 4)) ctx.Fail("expected a colour [r, g, b] or [r, g, b, a]");
    // Alpha stays 1 when only three numbers are given. The numbers are taken as they are, without
    // clamping.
    float v[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) ctx.Fail("expected a colour [r, g, b] or [r, g, b, a]");
        v[i] = j[i].get<float>();
    }
    out = {v[0], v[1], v[2], v[3]};
}

void FieldCodec<std::vector<bool>>::Read(const Json& j, std::vector<bool>& out, ReadContext& ctx) {
    if (!j.is_array()) ctx.Fail("expected an array of true/false");
    out.clear();
    for (auto& v : j) {
        if (!v.is_boolean()) ctx.Fail("expected an array of true/false");
        out.push_back(v.get<bool>());
    }
}

void ReadRecordFields(const TypeInfo& type, void* self, const Json& j, ReadContext& ctx) {
    if (!j.is_object()) ctx.Fail("expected an object of " + type.name + " fields");
    const std::string outer = ctx.field;
    for (auto& [key, value] : j.items()) {
        if (outer.empty()) ctx.field.assign(key);
        else ctx.field.assign(outer).append(1, '.').append(key);
        const FieldInfo* f = type.FindField(key);
        if (!f && ctx.lenient) continue;
        if (!f) ctx.Fail("unknown field of " + type.name);
        f->read(self, value, ctx);
    }
    ctx.field = outer;
}

Json WriteRecordFields(const TypeInfo& type, const void* self, WriteContext& ctx) {
    Json j = Json::object();
    type.ForEachField([&](const TypeInfo&, const FieldInfo& f) { j[f.name] = f.write(self, ctx); });
    return j;
}

}  // namespace sky

#include "platform/core/ObjectWriter.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Project.h"
#include "platform/core/ReadContext.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"

namespace sky {
namespace {
Json WriteTree(const GameObject& o, WriteContext& ctx) {
    Json j = Json::object();
    j["name"] = o.name;
    if (o.tag != "Untagged") j["tag"] = o.tag;
    if (o.layer != 0) j["layer"] = o.layer;
    if (!o.activeSelf()) j["active"] = false;
    const Transform* t = o.transform();
    const Vec3 p = t->localPosition();
    const Quat q = t->localRotation();
    const Vec3 s = t->localScale();
    j["position"] = Json::array({p.x, p.y, p.z});
    j["quaternion"] = Json::array({q.x, q.y, q.z, q.w});  // exact, unlike Euler angles
    j["scale"] = Json::array({s.x, s.y, s.z});
    Json comps = Json::array();
    for (auto& c : o.components()) {
        if (dynamic_cast<const Transform*>(c.get())) continue;
        comps.push_back(ObjectWriter::WriteComponent(*c, ctx));
    }
    if (!comps.empty()) j["components"] = std::move(comps);
    if (t->childCount() > 0) {
        Json kids = Json::array();
        for (Transform* c : t->children())
            kids.push_back(WriteTree(*c->gameObject(), ctx));
        j["children"] = std::move(kids);
    }
    return j;
}
}  // namespace

Json ObjectWriter::WriteComponent(const Component& c, WriteContext& ctx) {
    Json j = Json::object();
    const TypeInfo& type = c.Type();
    j["type"] = type.name;
    j["enabled"] = c.enabled();
    auto* self = const_cast<Component*>(&c);
    type.ForEachField(
        [&](const TypeInfo& owner, const FieldInfo& f) { j[f.name] = f.write(owner.fromComponent(self), ctx); });
    return j;
}

Json ObjectWriter::Write(const GameObject& root) {
    WriteContext ctx;
    ctx.root = &root;
    return WriteTree(root, ctx);
}

}  // namespace sky

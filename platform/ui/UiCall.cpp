#include "platform/ui/UiCall.h"

#include "platform/core/DataError.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Register.h"
#include "platform/core/TypeInfo.h"

namespace sky {

// Sets type even when no component is found, so Check can tell an unknown type name from a
// component the object lacks. The first component that is the named type or derives from it wins.
Component* UiCall::FindComponent(const TypeInfo** type) const {
    GameObject* o = target.get();
    const TypeInfo* t = TypeRegistry::Find(component);
    if (type) *type = t;
    if (!o || !t) return nullptr;
    for (auto& c : o->components())
        if (c->Type().IsA(*t)) return c.get();
    return nullptr;
}

void UiCall::Check(const std::string& file, const std::string& objectPath, const std::string& where) const {
    if (!target) throw DataError(file, objectPath, where + ".target", "the binding has no target object");
    const TypeInfo* type = nullptr;
    Component* c = FindComponent(&type);
    if (!type) throw DataError(file, objectPath, where + ".component", "unknown component type '" + component + "'");
    if (!c)
        throw DataError(file, objectPath, where + ".component", "object '" + target->Path() + "' has no " + component);
    const MethodInfo* m = type->FindMethod(method);
    if (!m) throw DataError(file, objectPath, where + ".method", component + " has no operation '" + method + "'");
    if (m->arity != args.values.size())
        throw DataError(file, objectPath, where + ".args",
                        component + "." + method + " takes " + std::to_string(m->arity) +
                            " argument(s), the binding gives " + std::to_string(args.values.size()));
}

bool UiCall::Invoke() const {
    const TypeInfo* type = nullptr;
    Component* c = FindComponent(&type);
    if (!c) {
        Log::Error("Button: the target of " + component + "." + method + " is gone");
        return false;
    }
    const TypeInfo* owner = nullptr;
    const MethodInfo* m = type->FindMethod(method, &owner);
    if (!m) return false;
    ReadContext ctx;
    ctx.objectPath = c->gameObject()->Path();
    ctx.field = method;
    // Object arguments are scene paths, as everywhere in the authored data, and name objects active or not: a
    // button's usual argument is a hidden panel to show.
    ctx.resolve = [](const std::string& path) {
        Engine& engine = Engine::Current();
        if (GameObject* o = GameObject::FindInRoots(engine.activeScene().roots, path)) return o;
        return GameObject::FindInRoots(engine.persistentScene().roots, path);
    };
    try {
        m->call(owner->fromComponent(c), args.values, ctx);
    } catch (const DataError& e) {
        // An argument that does not read as the parameter: the binding is wrong, the game goes on.
        Log::Error(std::string("Button: cannot call ") + component + "." + method + ": " + e.what());
        return false;
    }
    return true;
}

SKY_REGISTER(UiCall) {
    t.Field("target", &UiCall::target);
    t.Field("component", &UiCall::component);
    t.Field("method", &UiCall::method);
    t.Field("args", &UiCall::args);
}

}  // namespace sky

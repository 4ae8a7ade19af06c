#pragma once
// Run-time description of a component or record type: its fields in declaration order (read and written by
// the scene loader, the template copy and the automation driver alike), its named operations (delayed
// invocation, UI bindings, automation calls), its factory and its execution order.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/ReadContext.h"

namespace sky {

class Component;

// How a field may be set, given at its registration.
enum class FieldFlags {
    None,
    Required,  // a reference the component's steps use without a check: setting it to null is refused
};

struct FieldInfo {
    std::string name;
    // self points at the type that declared the field.
    std::function<void(void* self, const Json& value, ReadContext& ctx)> read;
    std::function<Json(const void* self, WriteContext& ctx)> write;
    bool required = false;  // FieldFlags::Required
};

struct MethodInfo {
    std::string name;
    size_t arity = 0;
    std::function<Json(void* self, const Json& args, ReadContext& ctx)> call;
};

class TypeInfo {
public:
    std::string name;
    const TypeInfo* base = nullptr;
    // Lower runs earlier: creation, enable and start steps and every per-frame call go by this order first,
    // then by the order objects were created.
    int executionOrder = 0;
    std::function<std::unique_ptr<Component>()> create;  // empty for records and abstract bases
    std::function<void*(Component*)> fromComponent;      // Component* to the declaring type's this
    std::vector<FieldInfo> fields;                       // this type's own fields, in declaration order
    std::vector<MethodInfo> methods;

    // Field or method of this type or a base; null if none.
    const FieldInfo* FindField(std::string_view fieldName, const TypeInfo** owner = nullptr) const;
    const MethodInfo* FindMethod(std::string_view methodName, const TypeInfo** owner = nullptr) const;
    // Every field, base types first.
    void ForEachField(const std::function<void(const TypeInfo& owner, const FieldInfo&)>& fn) const;
    bool IsA(const TypeInfo& other) const;
};

// All registered types by name.
class TypeRegistry {
public:
    static void Add(TypeInfo* type);
    static const TypeInfo* Find(std::string_view name);
    static std::vector<const TypeInfo*> All();
};

}  // namespace sky

#include <map>

#include "platform/core/TypeInfo.h"

namespace sky {
namespace {
// Built on first use, so types may register during static initialization in whatever order.
// std::less<> lets Find() search by string_view without making a string.
std::map<std::string, TypeInfo*, std::less<>>& Types() {
    static std::map<std::string, TypeInfo*, std::less<>> types;
    return types;
}
}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view fieldName, const TypeInfo** owner) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const FieldInfo& f : t->fields)
            if (f.name == fieldName) {
                // The owner tells the caller which type declared the field, since its read and
                // write expect that type's this.
                if (owner) *owner = t;
                return &f;
            }
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(std::string_view methodName, const TypeInfo** owner) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const MethodInfo& m : t->methods)
            if (m.name == methodName) {
                if (owner) *owner = t;
                return &m;
            }
    return nullptr;
}

void TypeInfo::ForEachField(const std::function<void(const TypeInfo&, const FieldInfo&)>& fn) const {
    if (base) base->ForEachField(fn);
    for (const FieldInfo& f : fields)
        fn(*this, f);
}

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other) return true;
    return false;
}

// Stores the pointer under the current name, so the name must be set beforehand and the type must
// outlive the table. A second type of the same name replaces the first.
void TypeRegistry::Add(TypeInfo* type) { Types()[type->name] = type; }

const TypeInfo* TypeRegistry::Find(std::string_view name) {
    auto& types = Types();
    auto it = types.find(name);
    return it == types.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [name, t] : Types())
        out.push_back(t);
    return out;
}

}  // namespace sky

#pragma once
// An authored click binding: call a registered operation of a component on a scene object, with fixed
// arguments, the way a scene wires a button to GameManager.NextLevel:
//   {"target": "Managers/Game", "component": "GameManager", "method": "NextLevel"}
//   {"target": "Canvas/Win", "component": "MenuManager", "method": "JustAnim", "args": ["Canvas/Win/Panel"]}
// Arguments are JSON values read as the operation's parameter types (numbers, texts, object paths).
// Bindings are checked when their button wakes: a missing target, type, component or operation, or the wrong
// number of arguments, is a data error naming the object and the binding.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/Json.h"
#include "platform/core/Ref.h"

namespace sky {

class GameObject;
class TypeInfo;
struct MethodInfo;

// The arguments of a binding, kept as written.
struct UiCallArgs {
    Json values = Json::array();
};

template <>
struct FieldCodec<UiCallArgs> {
    static void Read(const Json& j, UiCallArgs& out, ReadContext& ctx) {
        if (!j.is_array()) ctx.Fail("expected an array of arguments");
        out.values = j;
    }
    static Json Write(const UiCallArgs& v, WriteContext&) { return v.values; }
};

struct UiCall {
    SKY_RECORD(UiCall)
public:
    Ref<GameObject> target;  // the object whose component is called
    std::string component;   // its registered type name
    std::string method;      // the registered operation
    UiCallArgs args;

    // Throws DataError (naming `where`) if the binding cannot be called.
    void Check(const std::string& file, const std::string& objectPath, const std::string& where) const;
    // Calls it; false (and an error line in the log) if the target or its component is gone by now.
    bool Invoke() const;

private:
    Component* FindComponent(const TypeInfo** type) const;
};

}  // namespace sky

#pragma once
// Writes a live object tree as the JSON the builder reads: the template copy of live objects, and tools.
#include "platform/core/Json.h"

namespace sky {

class Component;
class GameObject;
class WriteContext;

class ObjectWriter {
public:
    // References inside the tree become child-index paths from its root; others keep pointing at their
    // targets (by handle).
    static Json Write(const GameObject& root);
    static Json WriteComponent(const Component& c, WriteContext& ctx);
};

}  // namespace sky

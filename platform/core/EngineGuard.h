#pragma once
// Inside the engine: how it calls a component's step.
#include <exception>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/DataError.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace sky {

// Calls one engine step on a component; a failing component is logged and the frame goes on, except for
// authored-data errors, which end the program.
template <class Fn>
void Guarded(Component* c, Fn&& fn) {
    try {
        fn();
    } catch (const DataError&) { throw; } catch (const std::exception& e) {
        Log::Error(c->Type().name + " on " + c->gameObject()->Path() + " failed: " + e.what());
    }
}

}  // namespace sky

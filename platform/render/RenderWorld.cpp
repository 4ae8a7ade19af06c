#include "platform/render/RenderWorld.h"

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace sky {

RenderWorld& RenderWorld::Of(Engine& engine) { return engine.Local<RenderWorld>(); }

RenderWorld* RenderWorld::Existing(const Component& component) {
    const GameObject* object = component.gameObject();
    return object ? object->engine().FindLocal<RenderWorld>() : nullptr;
}

}  // namespace sky

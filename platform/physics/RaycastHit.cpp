/*
 * Reaches the hit's game object through its collider, null without one.
 */
#include "platform/physics/RaycastHit.h"

#include "platform/physics/Collider.h"

namespace sky {

GameObject* RaycastHit::gameObject() const { return collider ? collider->gameObject() : nullptr; }

}  // namespace sky

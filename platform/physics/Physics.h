#pragma once
// Scene queries and world settings for game code, on the running engine's physics world.
#include <cstdint>
#include <limits>

#include "platform/core/Math.h"
#include "platform/physics/ForceMode.h"
#include "platform/physics/RaycastHit.h"

namespace sky {

class Physics {
public:
    static constexpr int kDefaultLayer = 0;
    static constexpr int kIgnoreRaycastLayer = 2;  // "Ignore Raycast" in the project's layer list
    static constexpr int32_t kAllLayers = -1;
    static constexpr int32_t kDefaultRaycastLayers = ~(int32_t(1) << kIgnoreRaycastLayer);
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest hit along the ray within maxDistance; false (and `hit` untouched) when nothing is hit.
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance = kInfinity,
                        int32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                        int32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    // Sweeps a sphere from origin along direction; the first collider it would touch.
    static bool SphereCast(const Vec3& origin, float radius, const Vec3& direction, RaycastHit& hit,
                           float maxDistance = kInfinity, int32_t layerMask = kDefaultRaycastLayers,
                           QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    static Vec3 gravity();
    static void SetGravity(const Vec3& g);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
};

}  // namespace sky

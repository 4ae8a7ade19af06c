#pragma once
// Bullet's objects behind the physics world (platform code only).
#include <memory>

#include <btBulletDynamicsCommon.h>

namespace sky {

class PhysicsWorld;

// What a Bullet collision object stands for: its user index says which of the two.
enum NativeKind : int { kNativeCollider = 1, kNativeBody = 2 };

class PhysicsNative {
public:
    explicit PhysicsNative(PhysicsWorld& owner);
    ~PhysicsNative();

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;
    btEmptyShape emptyShape;  // shape of a body without solid colliders
};

}  // namespace sky

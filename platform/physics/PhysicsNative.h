#pragma once
// Bullet's objects behind the physics world (platform code only).
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

namespace sky {

class PhysicsWorld;

// What a Bullet collision object stands for: its user index says which of the two.
enum NativeKind : int { kNativeCollider = 1, kNativeBody = 2 };

class PhysicsNative {
public:
    explicit PhysicsNative(PhysicsWorld& owner);
    ~PhysicsNative();

    static constexpr int kContactPoolSize = 512;  // manifolds, and pair algorithms, kept ready in pools

    std::unique_ptr<btDefaultCollisionConfiguration> config;
    std::unique_ptr<btCollisionAlgorithmCreateFunc>
        boxPairs;  // box pairs: triggers' overlap test; outlives the dispatcher
    std::unique_ptr<btCollisionAlgorithmCreateFunc> boxMesh, meshBox;  // a box against a triangle mesh, either way
    std::unique_ptr<btCollisionAlgorithmCreateFunc> compoundBox, boxCompound;    // a body's boxes in a trigger box
    std::unique_ptr<btCollisionAlgorithmCreateFunc> compoundMesh, meshCompound;  // a body's boxes against a mesh
    std::unique_ptr<btCollisionDispatcher> dispatcher;
    std::unique_ptr<btDbvtBroadphase> broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::unique_ptr<btOverlapFilterCallback> filter;
    btEmptyShape emptyShape;  // shape of a body without solid colliders
    // The world's solid objects (bodies and colliders built as solid, no triggers), for the rays that ignore
    // triggers: the road's many trigger volumes make a walk of the broadphase tree cost more than a look at
    // each of these few. Rebuilt when an object joins or leaves the world.
    std::vector<btCollisionObject*> solids;
    bool solidsDirty = true;
};

}  // namespace sky

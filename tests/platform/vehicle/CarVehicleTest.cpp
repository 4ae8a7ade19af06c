// The car's own vehicle step against Bullet's raycast vehicle, side by side in two identical worlds: every
// step the same body pose and velocities and the same wheel state, to the bit, through bumps, the air, slides,
// brakes, reversing and a wheel over a nearly vertical face.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/vehicle/CarVehicle.h"

namespace sky {
namespace {

// Ground: bumps for x below 4, flat to x = 5, then a face rising 1 m over 5 cm to a plateau.
float GroundHeight(float x, float z) {
    if (x >= 5.04f) return 1.0f;
    if (x > 5.0f) return (x - 5.0f) / 0.05f;
    return x < 4 ? 0.15f * std::sin(0.9f * x) * std::sin(0.7f * z) : 0.0f;
}

std::vector<float> GroundXs() {
    std::vector<float> xs;
    for (float x = -30; x <= 5.0f; x += 0.5f)
        xs.push_back(x);
    xs.push_back(5.05f);
    for (float x = 5.5f; x <= 30; x += 0.5f)
        xs.push_back(x);
    return xs;
}

// Wheel rays that see everything but the car's own body.
class GroundRays final : public btVehicleRaycaster {
public:
    GroundRays(btCollisionWorld& world, const btCollisionObject* self) : world_(world), self_(self) {}
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        struct Closest final : btCollisionWorld::ClosestRayResultCallback {
            Closest(const btVector3& a, const btVector3& b, const btCollisionObject* self)
                : ClosestRayResultCallback(a, b), self(self) {}
            bool needsCollision(btBroadphaseProxy* p) const override { return p->m_clientObject != self; }
            const btCollisionObject* self;
        } hit(from, to, self_);
        world_.rayTest(from, to, hit);
        if (!hit.hasHit()) return nullptr;
        result.m_hitPointInWorld = hit.m_hitPointWorld;
        result.m_hitNormalInWorld = hit.m_hitNormalWorld.normalized();
        result.m_distFraction = hit.m_closestHitFraction;
        return const_cast<btCollisionObject*>(hit.m_collisionObject);
    }

private:
    btCollisionWorld& world_;
    const btCollisionObject* self_;
};

// One world with the ground and a car on either vehicle.
struct CarWorld {
    template <class Vehicle>
    static std::unique_ptr<CarWorld> Make(const btTransform& start, float grip, bool kinematic) {
        auto w = std::make_unique<CarWorld>();
        w->Build(start, kinematic);
        btRaycastVehicle::btVehicleTuning tuning;
        tuning.m_suspensionStiffness = 30;
        tuning.m_suspensionCompression = 2.3f;
        tuning.m_suspensionDamping = 4.4f;
        tuning.m_maxSuspensionTravelCm = 30;
        tuning.m_frictionSlip = grip;
        tuning.m_maxSuspensionForce = 1200 * 40;
        w->vehicle = std::make_unique<Vehicle>(tuning, w->chassis.get(), w->rays.get());
        w->vehicle->setCoordinateSystem(0, 1, 2);
        for (int i = 0; i < 4; ++i) {
            const bool front = i < 2;
            const btVector3 mount(i % 2 ? -0.8f : 0.8f, -0.2f, front ? 1.3f : -1.3f);
            btWheelInfo& info =
                w->vehicle->addWheel(mount, btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.3f, 0.35f, tuning, front);
            info.m_rollInfluence = 0.1f;
            info.m_wheelsSuspensionForce = 0;  // Bullet leaves these unset until a step
            info.m_skidInfo = 1;
        }
        w->vehicle->resetSuspension();
        w->world->addAction(w->vehicle.get());
        return w;
    }

    void Build(const btTransform& start, bool kinematic) {
        world = std::make_unique<btDiscreteDynamicsWorld>(&dispatcher, &broadphase, &solver, &config);
        const std::vector<float> xs = GroundXs();
        const int nx = int(xs.size()), nz = 121;
        for (int i = 0; i < nx; ++i)
            for (int k = 0; k < nz; ++k) {
                const float z = -30 + 0.5f * float(k);
                vertices.push_back({xs[size_t(i)], GroundHeight(xs[size_t(i)], z), z});
            }
        for (int i = 0; i + 1 < nx; ++i)
            for (int k = 0; k + 1 < nz; ++k) {
                const int a = i * nz + k, b = a + nz;
                indices.insert(indices.end(), {a, a + 1, b, b, a + 1, b + 1});
            }
        mesh = std::make_unique<btTriangleIndexVertexArray>(int(indices.size() / 3), indices.data(),
                                                            int(3 * sizeof(int)), int(vertices.size()),
                                                            vertices[0].m_floats, int(sizeof(btVector3)));
        groundShape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
        ground = std::make_unique<btCollisionObject>();
        ground->setCollisionShape(groundShape.get());
        world->addCollisionObject(ground.get());

        box = std::make_unique<btBoxShape>(btVector3(0.9f, 0.3f, 2.0f));
        const btScalar mass = kinematic ? 0 : 1200;
        btVector3 inertia(0, 0, 0);
        if (!kinematic) box->calculateLocalInertia(mass, inertia);
        chassis = std::make_unique<btRigidBody>(mass, nullptr, box.get(), inertia);
        chassis->setWorldTransform(start);
        chassis->setActivationState(DISABLE_DEACTIVATION);
        if (kinematic)
            chassis->setCollisionFlags(chassis->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        world->addRigidBody(chassis.get());
        rays = std::make_unique<GroundRays>(*world, chassis.get());
    }

    ~CarWorld() {
        if (vehicle) world->removeAction(vehicle.get());
        world->removeRigidBody(chassis.get());
        world->removeCollisionObject(ground.get());
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    std::unique_ptr<btDiscreteDynamicsWorld> world;
    std::vector<btVector3> vertices;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> mesh;
    std::unique_ptr<btBvhTriangleMeshShape> groundShape;
    std::unique_ptr<btCollisionObject> ground;
    std::unique_ptr<btBoxShape> box;
    std::unique_ptr<btRigidBody> chassis;
    std::unique_ptr<GroundRays> rays;
    std::unique_ptr<btRaycastVehicle> vehicle;
};

bool Same(const btVector3& a, const btVector3& b) { return std::memcmp(&a[0], &b[0], 3 * sizeof(btScalar)) == 0; }
bool Same(btScalar a, btScalar b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// What differs between the two cars, empty when nothing does.
std::string Difference(const btRaycastVehicle& theirs, const btRaycastVehicle& ours) {
    const btRigidBody &a = *theirs.getRigidBody(), &b = *ours.getRigidBody();
    for (int r = 0; r < 3; ++r)
        if (!Same(a.getWorldTransform().getBasis()[r], b.getWorldTransform().getBasis()[r])) return "body turn";
    if (!Same(a.getWorldTransform().getOrigin(), b.getWorldTransform().getOrigin())) return "body position";
    if (!Same(a.getLinearVelocity(), b.getLinearVelocity())) return "body velocity";
    if (!Same(a.getAngularVelocity(), b.getAngularVelocity())) return "body spin";
    for (int i = 0; i < theirs.getNumWheels(); ++i) {
        const btWheelInfo &p = theirs.getWheelInfo(i), &q = ours.getWheelInfo(i);
        const auto &pr = p.m_raycastInfo, &qr = q.m_raycastInfo;
        const std::string w = "wheel " + std::to_string(i) + " ";
        if (pr.m_isInContact != qr.m_isInContact || !pr.m_groundObject != !qr.m_groundObject) return w + "contact";
        if (!Same(pr.m_contactPointWS, qr.m_contactPointWS)) return w + "contact point";
        if (!Same(pr.m_contactNormalWS, qr.m_contactNormalWS)) return w + "contact normal";
        if (!Same(pr.m_hardPointWS, qr.m_hardPointWS) || !Same(pr.m_wheelDirectionWS, qr.m_wheelDirectionWS) ||
            !Same(pr.m_wheelAxleWS, qr.m_wheelAxleWS))
            return w + "mount";
        if (!Same(pr.m_suspensionLength, qr.m_suspensionLength)) return w + "spring length";
        if (!Same(p.m_suspensionRelativeVelocity, q.m_suspensionRelativeVelocity) ||
            !Same(p.m_clippedInvContactDotSuspension, q.m_clippedInvContactDotSuspension))
            return w + "spring speed";
        if (!Same(p.m_wheelsSuspensionForce, q.m_wheelsSuspensionForce)) return w + "spring force";
        if (!Same(p.m_skidInfo, q.m_skidInfo)) return w + "skid";
        if (!Same(p.m_rotation, q.m_rotation) || !Same(p.m_deltaRotation, q.m_deltaRotation)) return w + "spin";
    }
    return "";
}

// The driver's hands at one step: drive force and brake on the rear wheels, steering of the front ones.
struct Hands {
    float engine = 0, brake = 0, steer = 0;
};

struct Drive {
    const char* name;
    btVector3 start;
    float yawDegrees;
    float grip;
    int steps;
    std::function<Hands(int)> hands;
};

// What the runs went through, to show the table reaches every branch of the step.
struct Seen {
    int air = 0, steep = 0, sliding = 0, rolling = 0;
};

void Note(const btRaycastVehicle& v, Seen& seen) {
    for (int i = 0; i < v.getNumWheels(); ++i) {
        const btWheelInfo& w = v.getWheelInfo(i);
        if (!w.m_raycastInfo.m_isInContact) ++seen.air;
        else if (w.m_clippedInvContactDotSuspension == btScalar(1) / btScalar(0.1)) ++seen.steep;
        if (w.m_skidInfo < 1) ++seen.sliding;
        if (w.m_raycastInfo.m_isInContact && w.m_engineForce == 0 && w.m_brake > 0) ++seen.rolling;
    }
}

btTransform Pose(const btVector3& at, float yawDegrees) {
    return btTransform(btQuaternion(btVector3(0, 1, 0), yawDegrees * SIMD_PI / 180), at);
}

TEST(CarVehicle, StepsTheCarAsBulletsVehicleDoesToTheBit) {
    const Drive runs[] = {
        {"drives over bumps, steering",
         {-10, 1.2f, -20},
         0,
         1.5f,
         400,
         [](int s) {
             return Hands{s < 250 ? 2500.0f : 0.0f, s >= 250 ? 60.0f : 0.0f, 0.4f * std::sin(0.03f * float(s))};
         }},
        {"slides in a hard turn on little grip",
         {-20, 0.9f, -25},
         20,
         0.5f,
         300,
         [](int s) {
             return Hands{4000, 0, s > 80 ? 0.6f : 0.0f};
         }},
        {"reverses, then brakes",
         {0, 0.9f, 10},
         180,
         1.2f,
         250,
         [](int s) {
             return s < 150 ? Hands{-2000, 0, -0.2f} : Hands{0, 200, 0};
         }},
        {"drops with a wheel over a nearly vertical face", {4.22f, 0.8f, 0}, 0, 1.5f, 120, [](int) { return Hands{}; }},
        {"falls from high up, spinning its wheels",
         {-5, 6, 0},
         45,
         1.5f,
         150,
         [](int s) {
             return Hands{s < 40 ? 3000.0f : 0.0f, 0, 0.3f};
         }},
    };
    Seen seen;
    for (const Drive& run : runs) {
        auto theirs = CarWorld::Make<btRaycastVehicle>(Pose(run.start, run.yawDegrees), run.grip, false);
        auto ours = CarWorld::Make<CarVehicle>(Pose(run.start, run.yawDegrees), run.grip, false);
        for (int s = 0; s < run.steps; ++s) {
            const Hands h = run.hands(s);
            for (btRaycastVehicle* v : {theirs->vehicle.get(), ours->vehicle.get()}) {
                for (int i = 0; i < 2; ++i)
                    v->setSteeringValue(h.steer, i);
                for (int i = 2; i < 4; ++i) {
                    v->applyEngineForce(h.engine, i);
                    v->setBrake(h.brake, i);
                }
            }
            theirs->world->stepSimulation(0.02f, 1, 0.02f);
            ours->world->stepSimulation(0.02f, 1, 0.02f);
            const std::string diff = Difference(*theirs->vehicle, *ours->vehicle);
            ASSERT_EQ(diff, "") << run.name << ", step " << s;
            Note(*ours->vehicle, seen);
        }
    }
    std::printf("wheel steps in the air %d, on a steep face %d, sliding %d, braked rolling %d\n", seen.air, seen.steep,
                seen.sliding, seen.rolling);
    EXPECT_GT(seen.air, 0) << "no wheel left the ground";
    EXPECT_GT(seen.steep, 0) << "no ray met a face nearly along the spring";
    EXPECT_GT(seen.sliding, 0) << "no tyre slid";
    EXPECT_GT(seen.rolling, 0) << "no braked wheel rolled without drive";
}

// A car that does not move under forces only looks for the ground: the same contacts as Bullet's own rays
// from the same mounts, as code carries the car over the bumps and up to the face.
TEST(CarVehicle, AKinematicCarFindsTheGroundAsBulletsRaysDo) {
    auto theirs = CarWorld::Make<btRaycastVehicle>(Pose({-8, 0.7f, -3}, 10), 1.5f, true);
    auto ours = CarWorld::Make<CarVehicle>(Pose({-8, 0.7f, -3}, 10), 1.5f, true);
    theirs->world->removeAction(theirs->vehicle.get());
    ours->world->removeAction(ours->vehicle.get());
    int grounded = 0;
    for (int s = 0; s < 60; ++s) {
        const btTransform pose = Pose({-8 + 0.22f * float(s), 0.55f + 0.3f * std::sin(0.2f * float(s)), -3}, 10);
        theirs->chassis->setWorldTransform(pose);
        ours->chassis->setWorldTransform(pose);
        for (int i = 0; i < 4; ++i) {
            theirs->vehicle->updateWheelTransform(i, false);
            theirs->vehicle->rayCast(theirs->vehicle->m_wheelInfo[i]);
        }
        static_cast<CarVehicle&>(*ours->vehicle).FindGround();
        ASSERT_EQ(Difference(*theirs->vehicle, *ours->vehicle), "") << "step " << s;
        for (int i = 0; i < 4; ++i)
            grounded += ours->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact;
    }
    EXPECT_GT(grounded, 0);
    EXPECT_LT(grounded, 240);
}

}  // namespace
}  // namespace sky

#include "platform/vehicle/CarVehicle.h"

#include <BulletDynamics/ConstraintSolver/btContactConstraint.h>

namespace sky {

namespace {

// How much of the side grip a wheel's friction impulse keeps, and how much of the drive counts against
// the tyre's limit: Bullet's vehicle constants.
constexpr btScalar kSideFactor = 1;
constexpr btScalar kForwardFactor = 0.5;
// Below this cosine between the ground's normal and the spring (the ground nearly along the spring), the spring's
// closing speed is not trusted and its push is not spread over the slope.
constexpr btScalar kSteepestContact = -0.1;
// What a wheel's spin keeps from one step to the next: on the ground the next step sets it again, in the air
// it slows.
constexpr btScalar kSpinKept = 0.99;

}  // namespace

CarVehicle::CarVehicle(const btVehicleTuning& tuning, btRigidBody* chassis, btVehicleRaycaster* caster)
    : btRaycastVehicle(tuning, chassis, caster), caster_(caster), ground_(&getFixedBody()) {}

void CarVehicle::updateVehicle(btScalar step) {
    ground_ = &getFixedBody();
    for (int i = 0; i < getNumWheels(); ++i) {
        PlaceWheel(m_wheelInfo[i]);
        CastWheel(m_wheelInfo[i]);
    }
    updateSuspension(step);
    PushSprings(step);
    Friction(step);
    Spin(step);
}

void CarVehicle::FindGround() {
    ground_ = &getFixedBody();
    for (int i = 0; i < getNumWheels(); ++i) {
        PlaceWheel(m_wheelInfo[i]);
        CastWheel(m_wheelInfo[i]);
    }
}

void CarVehicle::PlaceWheel(btWheelInfo& wheel) const {
    btWheelInfo::RaycastInfo& ray = wheel.m_raycastInfo;
    const btTransform& chassis = getRigidBody()->getCenterOfMassTransform();
    ray.m_isInContact = false;
    ray.m_hardPointWS = chassis(wheel.m_chassisConnectionPointCS);
    ray.m_wheelDirectionWS = chassis.getBasis() * wheel.m_wheelDirectionCS;
    ray.m_wheelAxleWS = chassis.getBasis() * wheel.m_wheelAxleCS;
}

void CarVehicle::CastWheel(btWheelInfo& wheel) {
    btWheelInfo::RaycastInfo& ray = wheel.m_raycastInfo;
    const btScalar rest = wheel.getSuspensionRestLength();
    const btScalar reach = rest + wheel.m_wheelsRadius;  // the spring at rest and the wheel below it
    const btVector3 along = ray.m_wheelDirectionWS * reach;
    ray.m_contactPointWS = ray.m_hardPointWS + along;
    btVehicleRaycaster::btVehicleRaycasterResult hit;
    const void* object = caster_->castRay(ray.m_hardPointWS, ray.m_contactPointWS, hit);
    ray.m_groundObject = nullptr;
    if (!object) {
        // In the air: the spring at rest, pushing nothing, the contact at the ray's end.
        ray.m_suspensionLength = rest;
        wheel.m_suspensionRelativeVelocity = 0;
        ray.m_contactNormalWS = -ray.m_wheelDirectionWS;
        wheel.m_clippedInvContactDotSuspension = 1;
        return;
    }
    ray.m_contactNormalWS = hit.m_hitNormalInWorld;
    ray.m_isInContact = true;
    ray.m_groundObject = ground_;  // the ground counts as fixed, whatever the ray met
    const btScalar hitDistance = hit.m_distFraction * reach;
    ray.m_suspensionLength = hitDistance - wheel.m_wheelsRadius;
    const btScalar shortest = rest - wheel.m_maxSuspensionTravelCm * btScalar(0.01);
    const btScalar longest = rest + wheel.m_maxSuspensionTravelCm * btScalar(0.01);
    if (ray.m_suspensionLength < shortest) ray.m_suspensionLength = shortest;
    if (ray.m_suspensionLength > longest) ray.m_suspensionLength = longest;
    ray.m_contactPointWS = hit.m_hitPointInWorld;

    const btScalar denominator = ray.m_contactNormalWS.dot(ray.m_wheelDirectionWS);
    const btVector3 relpos = ray.m_contactPointWS - getRigidBody()->getCenterOfMassPosition();
    const btVector3 velocity = getRigidBody()->getVelocityInLocalPoint(relpos);
    const btScalar projected = ray.m_contactNormalWS.dot(velocity);
    if (denominator >= kSteepestContact) {
        wheel.m_suspensionRelativeVelocity = 0;
        wheel.m_clippedInvContactDotSuspension = btScalar(1) / btScalar(0.1);
    } else {
        const btScalar inverse = btScalar(-1) / denominator;
        wheel.m_suspensionRelativeVelocity = projected * inverse;
        wheel.m_clippedInvContactDotSuspension = inverse;
    }
}

btVector3 CarVehicle::FrameAxle(const btWheelInfo& wheel) {
    const btVector3 up = -wheel.m_raycastInfo.m_wheelDirectionWS;
    const btVector3& right = wheel.m_raycastInfo.m_wheelAxleWS;
    const btMatrix3x3 turn =
        btMatrix3x3(btQuaternion(up, wheel.m_steering)) * btMatrix3x3(btQuaternion(right, -wheel.m_rotation));
    // The frame is that turn times a basis whose right-axis column is -right (its other columns, the frame's
    // up and forward, count for nothing here); the axle is that column turned, negated back.
    const btVector3 column(-right[0], -right[1], -right[2]);
    return -btVector3(column.dot(turn[0]), column.dot(turn[1]), column.dot(turn[2]));
}

void CarVehicle::PushSprings(btScalar step) {
    btRigidBody* body = getRigidBody();
    for (int i = 0; i < getNumWheels(); ++i) {
        const btWheelInfo& wheel = m_wheelInfo[i];
        btScalar force = wheel.m_wheelsSuspensionForce;
        if (force > wheel.m_maxSuspensionForce) force = wheel.m_maxSuspensionForce;
        // Off the ground the push is zero, and still given: a zero's sign in the body's velocity stays as it was.
        const btVector3 impulse = wheel.m_raycastInfo.m_contactNormalWS * force * step;
        const btVector3 relpos = wheel.m_raycastInfo.m_contactPointWS - body->getCenterOfMassPosition();
        body->applyImpulse(impulse, relpos);
    }
}

btScalar CarVehicle::RollingImpulse(const btWheelInfo& wheel, const btVector3& forward, int wheelsOnGround) const {
    const btRigidBody* body = getRigidBody();
    const btVector3& at = wheel.m_raycastInfo.m_contactPointWS;
    const btScalar limit = wheel.m_brake ? wheel.m_brake : btScalar(0);
    // The impulse that stops the contact rolling along `forward`, shared by the wheels on the ground.
    const btScalar denominator =
        body->computeImpulseDenominator(at, forward) + ground_->computeImpulseDenominator(at, forward);
    const btScalar massInverse = btScalar(1) / denominator;
    const btVector3 velocity = body->getVelocityInLocalPoint(at - body->getCenterOfMassPosition()) -
                               ground_->getVelocityInLocalPoint(at - ground_->getCenterOfMassPosition());
    const btScalar along = forward.dot(velocity);
    btScalar impulse = -along * massInverse / btScalar(wheelsOnGround);
    btSetMin(impulse, limit);
    btSetMax(impulse, -limit);
    return impulse;
}

void CarVehicle::Friction(btScalar step) {
    const int count = getNumWheels();
    if (!count) return;
    btRigidBody* body = getRigidBody();
    axle_.resize(size_t(count));
    forward_.resize(size_t(count));
    forwardImpulse_.assign(size_t(count), 0);
    sideImpulse_.assign(size_t(count), 0);
    int onGround = 0;
    for (int i = 0; i < count; ++i)
        if (m_wheelInfo[i].m_raycastInfo.m_groundObject) ++onGround;

    // Grip across each tyre: the impulse that stops the contact sliding along the axle laid on the ground.
    for (int i = 0; i < count; ++i) {
        btWheelInfo& wheel = m_wheelInfo[i];
        if (!wheel.m_raycastInfo.m_groundObject) continue;
        const btVector3& normal = wheel.m_raycastInfo.m_contactNormalWS;
        btVector3 axle = FrameAxle(wheel);
        const btScalar proj = axle.dot(normal);
        axle -= normal * proj;
        axle_[i] = axle.normalize();
        forward_[i] = normal.cross(axle_[i]);
        forward_[i].normalize();
        resolveSingleBilateral(*body, wheel.m_raycastInfo.m_contactPointWS, *ground_,
                               wheel.m_raycastInfo.m_contactPointWS, 0, axle_[i], sideImpulse_[i], step);
    }

    // Drive or rolling resistance along each tyre; a tyre asked for more than its spring's push times its grip
    // slides, and its share is cut to the limit.
    bool sliding = false;
    for (int i = 0; i < count; ++i) {
        btWheelInfo& wheel = m_wheelInfo[i];
        wheel.m_skidInfo = 1;
        if (!wheel.m_raycastInfo.m_groundObject) continue;
        const btScalar rolling = wheel.m_engineForce != btScalar(0) ? wheel.m_engineForce * step
                                                                    : RollingImpulse(wheel, forward_[i], onGround);
        const btScalar limit = wheel.m_wheelsSuspensionForce * step * wheel.m_frictionSlip;
        const btScalar limitSquared = limit * limit;
        forwardImpulse_[i] = rolling;
        const btScalar x = forwardImpulse_[i] * kForwardFactor;
        const btScalar y = sideImpulse_[i] * kSideFactor;
        const btScalar asked = x * x + y * y;
        if (asked > limitSquared) {
            sliding = true;
            wheel.m_skidInfo *= limit / btSqrt(asked);
        }
    }
    if (sliding) {
        for (int i = 0; i < count; ++i) {
            if (sideImpulse_[i] == btScalar(0) || !(m_wheelInfo[i].m_skidInfo < btScalar(1))) continue;
            forwardImpulse_[i] *= m_wheelInfo[i].m_skidInfo;
            sideImpulse_[i] *= m_wheelInfo[i].m_skidInfo;
        }
    }

    // The impulses, wheel by wheel. The side one acts at the contact lifted toward the body's centre height by
    // the wheel's roll influence, so a hard corner rolls the car less than a push at the road would.
    const btVector3 up = body->getCenterOfMassTransform().getBasis().getColumn(getUpAxis());
    for (int i = 0; i < count; ++i) {
        const btWheelInfo& wheel = m_wheelInfo[i];
        btVector3 relpos = wheel.m_raycastInfo.m_contactPointWS - body->getCenterOfMassPosition();
        if (forwardImpulse_[i] != btScalar(0)) body->applyImpulse(forward_[i] * forwardImpulse_[i], relpos);
        if (sideImpulse_[i] != btScalar(0)) {
            const btVector3 side = axle_[i] * sideImpulse_[i];
            relpos -= up * (up.dot(relpos) * (btScalar(1) - wheel.m_rollInfluence));
            body->applyImpulse(side, relpos);
            // The ground's equal and opposite impulse moves nothing: it has infinite mass.
        }
    }
}

void CarVehicle::Spin(btScalar step) {
    const btRigidBody* body = getRigidBody();
    const btMatrix3x3& basis = body->getCenterOfMassTransform().getBasis();
    for (int i = 0; i < getNumWheels(); ++i) {
        btWheelInfo& wheel = m_wheelInfo[i];
        if (wheel.m_raycastInfo.m_isInContact) {
            // Rolled by the body's speed at the mount along the car's forward axis laid on the ground.
            const btVector3 velocity =
                body->getVelocityInLocalPoint(wheel.m_raycastInfo.m_hardPointWS - body->getCenterOfMassPosition());
            const btVector3& normal = wheel.m_raycastInfo.m_contactNormalWS;
            btVector3 forward(basis[0][getForwardAxis()], basis[1][getForwardAxis()], basis[2][getForwardAxis()]);
            const btScalar proj = forward.dot(normal);
            forward -= normal * proj;
            wheel.m_deltaRotation = (forward.dot(velocity) * step) / wheel.m_wheelsRadius;
        }
        wheel.m_rotation += wheel.m_deltaRotation;
        wheel.m_deltaRotation *= kSpinKept;
    }
}

}  // namespace sky

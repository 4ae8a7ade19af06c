#pragma once
// Making tweens of a transform or of a plain value. Each returns the new tween for chained settings:
//
//   Tweens::LocalRotate(*piece, {0, 0, z2}, d).SetDelay(s).SetEase(Ease::Linear)
//       .OnStart([piece] { piece->gameObject()->SetActive(true); });
//
// The start values are read when the tween starts (after its delay), so a delayed tween continues from
// wherever the transform is by then. A tween of a transform ends quietly when its object is destroyed.
#include <functional>

#include "platform/core/Math.h"
#include "platform/tween/Tween.h"

namespace sky {

class Transform;

class Tweens {
public:
    // World position.
    static Tween& Move(Transform& t, Vec3 to, float duration);
    // Local position, all axes or one.
    static Tween& LocalMove(Transform& t, Vec3 to, float duration);
    static Tween& LocalMoveX(Transform& t, float to, float duration);
    static Tween& LocalMoveY(Transform& t, float to, float duration);
    static Tween& LocalMoveZ(Transform& t, float to, float duration);
    // Rotation to Euler angles in degrees, the shorter way round (a quaternion slerp).
    static Tween& Rotate(Transform& t, Vec3 eulerTo, float duration);
    static Tween& LocalRotate(Transform& t, Vec3 eulerTo, float duration);
    // Local Euler angles driven angle by angle, so turns beyond 360 degrees happen (a wheel spinning twice).
    static Tween& LocalRotateBy(Transform& t, Vec3 eulerDelta, float duration);
    static Tween& LocalScale(Transform& t, Vec3 to, float duration);
    // A plain value from `from` to `to`, handed to `set` every frame.
    static Tween& Value(float from, float to, float duration, std::function<void(float)> set);

    // Kills the tweens of the transform's object; with complete they end on their end values.
    static int Kill(Transform& t, bool complete = false);
    // Running tweens, all kinds.
    static int count();
};

}  // namespace sky

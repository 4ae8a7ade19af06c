#include "platform/tween/Tweens.h"

#include <memory>

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/tween/TweenModule.h"

namespace sky {
namespace {

// The tween keeps a weak reference to the transform: it ends, rather than dangles, if the object goes.
Tween& Make(Transform& t, float duration, const std::function<std::function<void(float)>(Transform&)>& begin) {
    Ref<Transform> ref(&t);
    auto apply = std::make_shared<std::function<void(float)>>();
    auto tween = std::make_shared<Tween>(
        duration,
        [ref, apply, begin] {
            if (Transform* tr = ref.get()) *apply = begin(*tr);
        },
        [ref, apply](float p) {
            if (ref.get() && *apply) (*apply)(p);
        },
        t.gameObject()->Handle());
    return TweenModule::Of(Engine::Current()).Add(std::move(tween));
}

Vec3 Lerp(const Vec3& a, const Vec3& b, float p) { return a + (b - a) * p; }

Tween& MoveAxis(Transform& t, int axis, float to, float duration) {
    return Make(t, duration, [axis, to](Transform& tr) {
        const float from = tr.localPosition()[axis];
        // The setter may hold a plain reference because Make checks its Ref before each call.
        return [&tr, axis, from, to](float p) {
            // Reads the position afresh on each step and replaces one component, so tweens on x
            // and y can run side by side without undoing each other.
            Vec3 v = tr.localPosition();
            v[axis] = from + (to - from) * p;
            tr.SetLocalPosition(v);
        };
    });
}

}  // namespace

Tween& Tweens::Move(Transform& t, Vec3 to, float duration) {
    return Make(t, duration, [to](Transform& tr) {
        const Vec3 from = tr.position();
        return [&tr, from, to](float p) { tr.SetPosition(Lerp(from, to, p)); };
    });
}

Tween& Tweens::LocalMove(Transform& t, Vec3 to, float duration) {
    return Make(t, duration, [to](Transform& tr) {
        const Vec3 from = tr.localPosition();
        return [&tr, from, to](float p) { tr.SetLocalPosition(Lerp(from, to, p)); };
    });
}

Tween& Tweens::LocalMoveX(Transform& t, float to, float duration) { return MoveAxis(t, 0, to, duration); }
Tween& Tweens::LocalMoveY(Transform& t, float to, float duration) { return MoveAxis(t, 1, to, duration); }
Tween& Tweens::LocalMoveZ(Transform& t, float to, float duration) { return MoveAxis(t, 2, to, duration); }

Tween& Tweens::Rotate(Transform& t, Vec3 eulerTo, float duration) {
    return Make(t, duration, [eulerTo](Transform& tr) {
        const Quat from = tr.rotation();
        const Quat to = EulerToQuat(eulerTo);
        // slerp takes the short arc: from 0 to 270 degrees about z it turns 90 degrees backwards.
        return [&tr, from, to](float p) { tr.SetRotation(glm::slerp(from, to, p)); };
    });
}

Tween& Tweens::LocalRotate(Transform& t, Vec3 eulerTo, float duration) {
    return Make(t, duration, [eulerTo](Transform& tr) {
        const Quat from = tr.localRotation();
        const Quat to = EulerToQuat(eulerTo);
        return [&tr, from, to](float p) { tr.SetLocalRotation(glm::slerp(from, to, p)); };
    });
}

Tween& Tweens::LocalRotateBy(Transform& t, Vec3 eulerDelta, float duration) {
    return Make(t, duration, [eulerDelta](Transform& tr) {
        const Quat from = tr.localRotation();
        // Scaling the angles before the conversion keeps whole turns: a delta of 720 about z gives
        // 180 at p 0.25 and 360, one full turn, at p 0.5.
        return [&tr, from, eulerDelta](float p) { tr.SetLocalRotation(from * EulerToQuat(eulerDelta * p)); };
    });
}

Tween& Tweens::LocalScale(Transform& t, Vec3 to, float duration) {
    return Make(t, duration, [to](Transform& tr) {
        const Vec3 from = tr.localScale();
        return [&tr, from, to](float p) { tr.SetLocalScale(Lerp(from, to, p)); };
    });
}

Tween& Tweens::Value(float from, float to, float duration, std::function<void(float)> set) {
    // No begin step and an empty target, so killing by transform leaves this tween alone.
    auto tween = std::make_shared<Tween>(
        duration, nullptr, [from, to, set = std::move(set)](float p) { set(from + (to - from) * p); }, ObjectHandle{});
    return TweenModule::Of(Engine::Current()).Add(std::move(tween));
}

int Tweens::Kill(Transform& t, bool complete) {
    return TweenModule::Of(Engine::Current()).KillTweensOf(t.gameObject()->Handle(), complete);
}

int Tweens::count() { return TweenModule::Of(Engine::Current()).count(); }

}  // namespace sky

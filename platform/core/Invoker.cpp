#include "platform/core/Invoker.h"

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace sky {

void Invoker::Schedule(Component* target, std::string method, float delay) {
    calls_.push_back(
        {target, target, std::move(method), time_.time + (delay > 0 ? delay : 0), time_.frameCount, nextOrder_++});
}

void Invoker::Cancel(const Component* target) {
    std::erase_if(calls_, [&](const Call& c) { return c.targetRaw == target; });
}

bool Invoker::IsPending(const Component* target, const std::string& method) const {
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return c.targetRaw == target && c.method == method; });
}

void Invoker::RunDue() {
    if (calls_.empty()) return;
    std::vector<Call> due;
    auto it = std::stable_partition(calls_.begin(), calls_.end(), [&](const Call& c) {
        // The small tolerance absorbs rounding: at time 1.49999995 a call due at 1.5 already runs.
        return !(time_.frameCount > c.fromFrame && time_.time + 1e-7 >= c.due);
    });
    due.assign(std::make_move_iterator(it), std::make_move_iterator(calls_.end()));
    calls_.erase(it, calls_.end());
    std::sort(due.begin(), due.end(),
              [](const Call& a, const Call& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (Call& c : due) {
        // Looked up afresh for each call, since an earlier one in the batch may have destroyed
        // this target.
        Component* target = c.target.get();
        if (!target) continue;  // destroyed meanwhile
        const MethodInfo* m = target->Type().FindMethod(c.method);
        if (!m || m->arity != 0) {
            Log::Error("Invoke: " + target->Type().name + " has no operation " + c.method);
            continue;
        }
        const TypeInfo* owner = nullptr;
        target->Type().FindMethod(c.method, &owner);
        ReadContext ctx;
        // The call expects a pointer to the type that declares the method, which may be a base of
        // the target's type, so owner does the conversion.
        m->call(owner->fromComponent(target), Json::array(), ctx);
    }
}

}  // namespace sky

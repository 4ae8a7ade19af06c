#pragma once
// Delayed invocation of a component's registered operation by name, in game time.
#include <string>
#include <vector>

#include "platform/core/Ref.h"

namespace sky {

class Component;
struct TimeState;

class Invoker {
public:
    explicit Invoker(const TimeState& time) : time_(time) {}

    void Schedule(Component* target, std::string method, float delay);
    void Cancel(const Component* target);
    bool IsPending(const Component* target, const std::string& method) const;
    // Calls the operations that are due, in the order they fall due (then the order they were asked for).
    void RunDue();
    size_t pending() const { return calls_.size(); }
    void Clear() { calls_.clear(); }

private:
    struct Call {
        Ref<Component> target;
        const Component* targetRaw;
        std::string method;
        double due;
        int64_t fromFrame;
        uint64_t order;
    };
    const TimeState& time_;
    std::vector<Call> calls_;
    uint64_t nextOrder_ = 0;
};

}  // namespace sky

#include "tests/platform/core/Probe.h"

#include "platform/core/Engine.h"
#include "platform/core/Register.h"

namespace sky::test {

std::vector<std::string>& Journal() {
    static std::vector<std::string> j;
    return j;
}

void Probe::OnDestroy() {
    Note("OnDestroy");
    if (destroyWithMe) Destroy(destroyWithMe.get());
}

SKY_REGISTER(Probe) {
    t.Field("label", &Probe::label);
    t.Field("counter", &Probe::counter);
    t.Field("speed", &Probe::speed);
    t.Field("target", &Probe::target);
    t.Field("buddy", &Probe::buddy);
    t.Field("numbers", &Probe::numbers);
    t.Property("doubled", &Probe::doubled, &Probe::SetDoubled);
    t.Method("Bump", &Probe::Bump);
    t.Method("Add", &Probe::Add);
}

SKY_REGISTER(LateProbe) {
    t.Base<Probe>();
    t.Order(100);
}

SKY_REGISTER(StepProbe) {}

SKY_REGISTER(UpdatingStepProbe) { t.Base<StepProbe>(); }

}  // namespace sky::test

#pragma once
// An input source that gives the same inputs every step until told otherwise: the automation driver's
// "input" command and tests drive with it.
#include "platform/vehicle/Vexa_InputSource.h"

namespace sky {

class Vexa_FixedInputs final : public Vexa_InputSource {
public:
    Vexa_FixedInputs() = default;
    explicit Vexa_FixedInputs(const Vexa_Inputs& v) : values(v) {}

    Vexa_Inputs ReadInputs(Vexa_CarController&, float) override { return values; }

    Vexa_Inputs values;  // what every step gets
};

}  // namespace sky

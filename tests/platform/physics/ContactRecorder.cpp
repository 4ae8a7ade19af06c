#include "tests/platform/physics/ContactRecorder.h"

#include "platform/core/Register.h"

namespace sky::test {
SKY_REGISTER(ContactRecorder) {}
}  // namespace sky::test

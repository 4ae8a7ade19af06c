#pragma once
// The analytics SDK's progression status of a level: started, completed or failed (0 is never sent).
#include <cstdint>

namespace sky {

enum class ProgressionStatus : int32_t { Undefined = 0, Start = 1, Complete = 2, Fail = 3 };

}  // namespace sky

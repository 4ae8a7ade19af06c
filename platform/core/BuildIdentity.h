#pragma once
// Which build of the program is running: the linker's build id of the executable (a digest of the whole
// linked program), so any change to the code or the libraries it was linked with gives another identity.
// Replays carry it: a race replays bit for bit only on the build that recorded it.
#include <string>

namespace sky {

class BuildIdentity {
public:
    // Hex of the executable's GNU build id; without one, "exe-" and a digest of the executable file.
    static const std::string& Current();
};

}  // namespace sky

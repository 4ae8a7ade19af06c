#pragma once
// Parsed scene documents, kept after their first load: every level ends with a reload of the same scene,
// and parsing it again each time would be most of the reload's cost.
#include <memory>
#include <string>

#include "platform/core/Json.h"

namespace sky {

class SceneCache {
public:
    // The parsed document of a scene file under assets/; throws DataError if it is missing or not JSON.
    static std::shared_ptr<const Json> Get(const std::string& relativePath);
    // Parses a file under assets/ without keeping it (its reader keeps what it makes of it, a template its
    // tree); throws as Get does.
    static Json Read(const std::string& relativePath);
    static void Clear();
};

}  // namespace sky

#include "platform/core/DataError.h"

#include "platform/core/ReadContext.h"

namespace sky {
namespace {
std::string Describe(const std::string& file, const std::string& path, const std::string& field,
                     const std::string& message) {
    // Empty parts are left out: file a.json, no path, field size and message "missing" give
    // "a.json: field 'size': missing".
    std::string s = file.empty() ? "data" : file;
    if (!path.empty()) s += ": object '" + path + "'";
    if (!field.empty()) s += ": field '" + field + "'";
    return s + ": " + message;
}
}  // namespace

DataError::DataError(std::string f, std::string p, std::string fld, const std::string& message)
    : std::runtime_error(Describe(f, p, fld, message)),
      file(std::move(f)),
      objectPath(std::move(p)),
      field(std::move(fld)) {}

void ReadContext::Fail(const std::string& message) const { throw DataError(file, objectPath, field, message); }

void ReadContext::RunDeferred() {
    // A fix-up may add more (a record holding references); run until none is left.
    while (!deferred.empty()) {
        auto batch = std::move(deferred);
        deferred.clear();
        for (auto& fn : batch)
            fn();
    }
}

}  // namespace sky

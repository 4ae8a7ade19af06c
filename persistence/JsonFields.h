#pragma once
// Strict reading of a saved record's keys: a missing key keeps the value the record already holds (the
// constructor default, so older files load), an unknown key is ignored, and a value of the wrong kind throws
// std::runtime_error naming the key, so a damaged file is never half-believed.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Json.h"

class JsonFields {
public:
    // `what` names the record in error messages. Throws if `j` is not a JSON object.
    JsonFields(const sky::Json& j, std::string what);

    void Read(const char* key, int32_t& out) const;
    void Read(const char* key, std::string& out) const;
    void Read(const char* key, std::vector<int32_t>& out) const;
    // A nested record with its own from_json; null keeps the current value.
    template <class T>
    void ReadRecord(const char* key, T& out) const {
        auto it = j_.find(key);
        if (it == j_.end() || it->is_null()) return;
        from_json(*it, out);
    }

private:
    [[noreturn]] void Fail(const char* key, const char* expected) const;
    static bool IsInt32(const sky::Json& v);

    const sky::Json& j_;
    std::string what_;
};

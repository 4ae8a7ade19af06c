/*
 * Looks up keys in one JSON object and copies a value out once its kind has been checked. A failed
 * check goes through Fail, whose message joins the record's name and the key, as in
 * "Profile.coins: expected a 32-bit whole number".
 */
#include "persistence/JsonFields.h"

#include <limits>
#include <stdexcept>

// Keeps a reference to j, so j must outlive this reader.
JsonFields::JsonFields(const sky::Json& j, std::string what) : j_(j), what_(std::move(what)) {
    if (!j_.is_object()) throw std::runtime_error(what_ + ": expected a JSON object");
}

bool JsonFields::IsInt32(const sky::Json& v) {
    // The unsigned case goes first because a value beyond the int64_t range could turn negative in
    // the signed read below. 2147483648 is refused here.
    if (v.is_number_unsigned()) return v.get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max());
    if (!v.is_number_integer()) return false;
    int64_t n = v.get<int64_t>();
    return n >= std::numeric_limits<int32_t>::min() && n <= std::numeric_limits<int32_t>::max();
}

void JsonFields::Fail(const char* key, const char* expected) const {
    throw std::runtime_error(what_ + "." + key + ": expected " + expected);
}

void JsonFields::Read(const char* key, int32_t& out) const {
    auto it = j_.find(key);
    if (it == j_.end()) return;
    if (!IsInt32(*it)) Fail(key, "a 32-bit whole number");
    out = it->get<int32_t>();
}

void JsonFields::Read(const char* key, std::string& out) const {
    auto it = j_.find(key);
    if (it == j_.end()) return;
    if (!it->is_string()) Fail(key, "a text");
    out = it->get<std::string>();
}

void JsonFields::Read(const char* key, std::vector<int32_t>& out) const {
    auto it = j_.find(key);
    if (it == j_.end()) return;
    if (!it->is_array()) Fail(key, "an array of whole numbers");
    // Filled on the side, so a bad element leaves out unchanged.
    std::vector<int32_t> values;
    values.reserve(it->size());
    for (const auto& v : *it) {
        if (!IsInt32(v)) Fail(key, "an array of 32-bit whole numbers");
        values.push_back(v.get<int32_t>());
    }
    out = std::move(values);
}

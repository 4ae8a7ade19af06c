#pragma once
// Whole-file reads and atomic whole-file writes (temporary file in the same directory, flush, rename), so a
// crash or a full disk never leaves a half-written file behind.
#include <optional>
#include <string>

namespace sky {

class Files {
public:
    // The file's text, or nothing if it does not exist. Throws std::runtime_error if it exists but
    // cannot be read.
    static std::optional<std::string> Read(const std::string& path);
    // Replaces the file with text atomically. Returns false and sets error on failure; the old file
    // is then untouched.
    static bool WriteAtomic(const std::string& path, const std::string& text, std::string* error = nullptr);
    static bool Exists(const std::string& path);
    static std::string Join(const std::string& a, const std::string& b);
};

}  // namespace sky

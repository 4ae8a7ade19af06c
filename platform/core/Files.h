#pragma once
// Whole-file reads and atomic whole-file writes (temporary file in the same directory, flush, rename), so a
// crash or a full disk never leaves a half-written file behind.
#include <cstdint>
#include <optional>
#include <string>

namespace sky {

class Files {
public:
    // The file's text, or nothing if it does not exist. Only regular files are read: a FIFO, a device or a
    // directory at the path throws std::runtime_error at once (nothing blocks on it), as does a file that
    // exists but cannot be read.
    static std::optional<std::string> Read(const std::string& path);
    // Replaces the file with text atomically. Returns false and sets error on failure; the old file
    // is then untouched and no temporary file is left.
    static bool WriteAtomic(const std::string& path, const std::string& text, std::string* error = nullptr);
    // The temporary file WriteAtomic writes before the rename: the path, ".tmp." and the process id.
    static std::string TemporaryPath(const std::string& path);
    // Removes the temporary files that writes of processes killed mid-save left directly in `dir` (those of
    // processes no longer running, and this process's own); a running process's are left to it. Returns
    // how many were removed.
    static int RemoveStaleTemporaries(const std::string& dir);
    static bool Exists(const std::string& path);
    static std::string Join(const std::string& a, const std::string& b);
    // Creation time: the earlier of the birth time (where the file system records it) and the last change;
    // nanoseconds since the epoch, 0 when the file cannot be examined.
    static int64_t CreationTime(const std::string& path);
};

}  // namespace sky

#include "platform/core/Files.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace sky {
namespace {

const char kTemporaryTag[] = ".tmp.";  // between the target's name and the writer's process id

bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

// The process id at the end of a temporary file's name, or none when the name is not one of ours.
std::optional<pid_t> TemporaryOwner(const std::string& name) {
    const size_t tag = name.rfind(kTemporaryTag);
    if (tag == std::string::npos || tag == 0) return std::nullopt;
    const char* first = name.data() + tag + sizeof kTemporaryTag - 1;
    const char* last = name.data() + name.size();
    long long pid = 0;
    auto [end, ec] = std::from_chars(first, last, pid);
    if (ec != std::errc() || end != last || first == last || pid <= 0) return std::nullopt;
    return pid_t(pid);
}

bool ProcessRunning(pid_t pid) { return ::kill(pid, 0) == 0 || errno == EPERM; }

}  // namespace

std::optional<std::string> Files::Read(const std::string& path) {
    // Non-blocking open, so a FIFO without a writer cannot stall the caller; the type is checked on the
    // opened file itself, not on a name that may change in between.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
        throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw std::runtime_error("cannot read " + path + ": not a regular file");
    }
    std::string text;
    text.reserve(size_t(st.st_size));
    char buffer[1 << 16];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const std::string reason = std::strerror(errno);
            ::close(fd);
            throw std::runtime_error("cannot read " + path + ": " + reason);
        }
        if (n == 0) break;
        text.append(buffer, size_t(n));
    }
    ::close(fd);
    return text;
}

std::string Files::TemporaryPath(const std::string& path) { return path + kTemporaryTag + std::to_string(::getpid()); }

bool Files::WriteAtomic(const std::string& path, const std::string& text, std::string* error) {
    // Temporary file in the same directory (so rename stays on one file system), flushed to disk,
    // then renamed over the old file: readers see the old text or the new, never a part.
    const std::string tmp = TemporaryPath(path);
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return Fail(error, "cannot create " + tmp);
    size_t written = 0;
    while (written < text.size()) {
        ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            bool r = Fail(error, "cannot write " + tmp);
            ::close(fd);
            ::unlink(tmp.c_str());
            return r;
        }
        written += size_t(n);
    }
    if (::fsync(fd) != 0) {
        bool r = Fail(error, "cannot flush " + tmp);
        ::close(fd);
        ::unlink(tmp.c_str());
        return r;
    }
    if (::close(fd) != 0) {
        bool r = Fail(error, "cannot close " + tmp);
        ::unlink(tmp.c_str());
        return r;
    }
    if (::rename(tmp.c_str(), path.c_str()) != 0) {
        bool r = Fail(error, "cannot replace " + path);
        ::unlink(tmp.c_str());
        return r;
    }
    return true;
}

int Files::RemoveStaleTemporaries(const std::string& dir) {
    int removed = 0;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::error_code fileEc;
        if (!entry.is_regular_file(fileEc)) continue;
        const std::optional<pid_t> owner = TemporaryOwner(entry.path().filename().string());
        if (!owner || (*owner != ::getpid() && ProcessRunning(*owner))) continue;
        if (std::filesystem::remove(entry.path(), fileEc)) ++removed;
    }
    return removed;
}

bool Files::Exists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

std::string Files::Join(const std::string& a, const std::string& b) { return (std::filesystem::path(a) / b).string(); }

int64_t Files::CreationTime(const std::string& path) {
    struct statx sx {};
    if (::statx(AT_FDCWD, path.c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) != 0) return 0;
    auto nanoseconds = [](const statx_timestamp& t) { return int64_t(t.tv_sec) * 1000000000 + t.tv_nsec; };
    const int64_t changed = nanoseconds(sx.stx_mtime);
    // A file cannot change before it exists, so the earlier of the two is the birth time, unless the times
    // were set back on purpose (a save restored with its times kept): then it keeps its original age.
    return (sx.stx_mask & STATX_BTIME) ? std::min(nanoseconds(sx.stx_btime), changed) : changed;
}

}  // namespace sky

#pragma once
// A file's bytes mapped read-only into memory. Only the pages a reader touches are brought in (and counted
// against the program's memory), where a read copies every byte: a font's tables, of which the game draws a
// few dozen glyphs, stay mostly on the disk.
#include <cstddef>
#include <memory>
#include <string>

namespace sky {

class MappedFile {
public:
    // The whole file; null if it is missing, empty or cannot be mapped.
    static std::unique_ptr<MappedFile> Open(const std::string& path);
    ~MappedFile();
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    const unsigned char* data() const { return data_; }
    size_t size() const { return size_; }

private:
    MappedFile(const unsigned char* data, size_t size) : data_(data), size_(size) {}
    const unsigned char* data_;
    size_t size_;
};

}  // namespace sky

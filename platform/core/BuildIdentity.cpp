#include "platform/core/BuildIdentity.h"

#include <elf.h>
#include <link.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/core/Hex.h"

namespace sky {
namespace {

// The GNU build-id note among the main program's note segments (the first object dl_iterate_phdr lists).
int FindBuildId(dl_phdr_info* info, size_t, void* out) {
    auto& id = *static_cast<std::string*>(out);
    for (int i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr)& ph = info->dlpi_phdr[i];
        if (ph.p_type != PT_NOTE) continue;
        const auto* at = reinterpret_cast<const uint8_t*>(info->dlpi_addr + ph.p_vaddr);
        const uint8_t* end = at + ph.p_memsz;
        while (at + sizeof(ElfW(Nhdr)) <= end) {
            ElfW(Nhdr) note;
            std::memcpy(&note, at, sizeof note);
            const uint8_t* name = at + sizeof note;
            const uint8_t* desc = name + ((note.n_namesz + 3) & ~3u);
            const uint8_t* next = desc + ((note.n_descsz + 3) & ~3u);
            if (next > end) break;
            if (note.n_type == NT_GNU_BUILD_ID && note.n_namesz == 4 && std::memcmp(name, "GNU", 4) == 0) {
                id = Hex::ByteArrayToHex(std::vector<uint8_t>(desc, desc + note.n_descsz));
                return 1;
            }
            at = next;
        }
    }
    return 1;  // only the main program counts
}

// FNV-1a over the executable file, for a build linked without a build id.
std::string ExecutableDigest() {
    std::ifstream in("/proc/self/exe", std::ios::binary);
    uint64_t h = 0xcbf29ce484222325ull;
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it)
        h = (h ^ uint8_t(*it)) * 0x100000001b3ull;
    std::vector<uint8_t> bytes(8);
    for (int i = 0; i < 8; ++i)
        bytes[size_t(i)] = uint8_t(h >> (56 - 8 * i));
    return "exe-" + Hex::ByteArrayToHex(bytes);
}

}  // namespace

const std::string& BuildIdentity::Current() {
    static const std::string id = [] {
        std::string found;
        dl_iterate_phdr(FindBuildId, &found);
        return found.empty() ? ExecutableDigest() : found;
    }();
    return id;
}

}  // namespace sky

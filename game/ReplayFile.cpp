#include "game/ReplayFile.h"

#include <bit>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/core/Files.h"
#include "platform/core/Json.h"

namespace Olvex {
namespace {

constexpr char kMagic[] = "SKYREPLAY\n";
constexpr size_t kMagicSize = sizeof kMagic - 1;
constexpr size_t kFrameWords = 16, kReadWords = 7;  // 32-bit words of one record of each stream
constexpr uint64_t kMaxRecords = 1ull << 28;        // far beyond any race; refuses absurd counts

uint64_t Fnv1a(const std::string& bytes, size_t count) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (size_t i = 0; i < count; ++i)
        h = (h ^ uint8_t(bytes[i])) * 0x100000001b3ull;
    return h;
}

void PutFixed(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(char(uint8_t(v >> (8 * i))));
}

void PutVarint(std::string& out, uint64_t v) {
    while (v >= 0x80) {
        out.push_back(char(uint8_t(v | 0x80)));
        v >>= 7;
    }
    out.push_back(char(uint8_t(v)));
}

// Reads the body, refusing anything that runs past its end.
class Reader {
public:
    Reader(const std::string& bytes, size_t at, size_t end, const std::string& name)
        : bytes_(bytes), at_(at), end_(end), name_(name) {}
    uint64_t Fixed(int n) {
        Need(size_t(n));
        uint64_t v = 0;
        for (int i = 0; i < n; ++i)
            v |= uint64_t(uint8_t(bytes_[at_++])) << (8 * i);
        return v;
    }
    uint64_t Varint() {
        uint64_t v = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            Need(1);
            const uint8_t b = uint8_t(bytes_[at_++]);
            v |= uint64_t(b & 0x7f) << shift;
            if (!(b & 0x80)) return v;
        }
        Damaged("a number runs on");
    }
    uint64_t Count() {
        const uint64_t n = Varint();
        if (n > kMaxRecords) Damaged("a count is out of range");
        return n;
    }
    bool done() const { return at_ == end_; }
    [[noreturn]] void Damaged(const std::string& what) const {
        throw std::runtime_error("the replay file " + name_ + " is damaged: " + what);
    }

private:
    void Need(size_t n) const {
        if (end_ - at_ < n) Damaged("its inputs are cut short");
    }
    const std::string& bytes_;
    size_t at_, end_;
    const std::string& name_;
};

using Words = std::vector<uint32_t>;

Words ToWords(const sky::InputState::FrameInput& f) {
    Words w = {f.buttons,
               f.keysHeld,
               f.keysDown,
               std::bit_cast<uint32_t>(f.position.x),
               std::bit_cast<uint32_t>(f.position.y),
               std::bit_cast<uint32_t>(f.delta.x),
               std::bit_cast<uint32_t>(f.delta.y),
               uint32_t(f.touchCount),
               f.gamepadConnected ? 1u : 0u};
    for (float a : f.axes)
        w.push_back(std::bit_cast<uint32_t>(a));
    w.push_back(f.gamepadButtons);
    return w;
}

sky::InputState::FrameInput FrameFromWords(const Words& w) {
    sky::InputState::FrameInput f;
    f.buttons = w[0];
    f.keysHeld = w[1];
    f.keysDown = w[2];
    f.position = {std::bit_cast<float>(w[3]), std::bit_cast<float>(w[4])};
    f.delta = {std::bit_cast<float>(w[5]), std::bit_cast<float>(w[6])};
    f.touchCount = int32_t(w[7]);
    f.gamepadConnected = w[8] != 0;
    for (size_t i = 0; i < f.axes.size(); ++i)
        f.axes[i] = std::bit_cast<float>(w[9 + i]);
    f.gamepadButtons = w[15];
    return f;
}

Words ToWords(const sky::Vexa_Inputs& in) {
    return {std::bit_cast<uint32_t>(in.throttleInput),
            std::bit_cast<uint32_t>(in.brakeInput),
            std::bit_cast<uint32_t>(in.steerInput),
            std::bit_cast<uint32_t>(in.clutchInput),
            std::bit_cast<uint32_t>(in.handbrakeInput),
            std::bit_cast<uint32_t>(in.boostInput),
            uint32_t(in.gearInput)};
}

sky::Vexa_Inputs ReadFromWords(const Words& w) {
    sky::Vexa_Inputs in;
    in.throttleInput = std::bit_cast<float>(w[0]);
    in.brakeInput = std::bit_cast<float>(w[1]);
    in.steerInput = std::bit_cast<float>(w[2]);
    in.clutchInput = std::bit_cast<float>(w[3]);
    in.handbrakeInput = std::bit_cast<float>(w[4]);
    in.boostInput = std::bit_cast<float>(w[5]);
    in.gearInput = int32_t(w[6]);
    return in;
}

// A record as the words that differ from the previous one: a mask, then those words.
void PutChanged(std::string& out, const Words& now, Words& previous) {
    uint64_t mask = 0;
    for (size_t i = 0; i < now.size(); ++i)
        if (now[i] != previous[i]) mask |= 1ull << i;
    PutVarint(out, mask);
    for (size_t i = 0; i < now.size(); ++i)
        if (mask >> i & 1) PutFixed(out, now[i], 4);
    previous = now;
}

void GetChanged(Reader& in, Words& words) {
    const uint64_t mask = in.Varint();
    if (mask >> words.size()) in.Damaged("a record names fields it does not have");
    for (size_t i = 0; i < words.size(); ++i)
        if (mask >> i & 1) words[i] = uint32_t(in.Fixed(4));
}

// Runs of equal records: the run's length, then the record.
// Records are equal when their bits are (a steering of -0 is not one of 0).
bool Same(const ReplayFrame& a, const ReplayFrame& b) {
    return std::bit_cast<uint64_t>(a.delta) == std::bit_cast<uint64_t>(b.delta) && ToWords(a.input) == ToWords(b.input);
}
bool Same(const sky::Vexa_Inputs& a, const sky::Vexa_Inputs& b) { return ToWords(a) == ToWords(b); }

template <class T, class Put>
void PutRuns(std::string& out, const std::vector<T>& items, Put put) {
    std::string runs;
    uint64_t count = 0;
    for (size_t i = 0; i < items.size();) {
        size_t j = i + 1;
        while (j < items.size() && Same(items[j], items[i]))
            ++j;
        PutVarint(runs, j - i);
        put(runs, items[i]);
        ++count;
        i = j;
    }
    PutVarint(out, count);
    out += runs;
}

template <class T, class Get>
std::vector<T> GetRuns(Reader& in, Get get) {
    std::vector<T> items;
    const uint64_t runs = in.Count();
    for (uint64_t r = 0; r < runs; ++r) {
        const uint64_t n = in.Count();
        if (n == 0 || items.size() + n > kMaxRecords) in.Damaged("a run is out of range");
        const T item = get(in);
        items.insert(items.end(), size_t(n), item);
    }
    return items;
}

sky::Json Header(const ReplayFile& f) {
    sky::Json h;
    h["build"] = f.build;
    h["seed"] = std::to_string(f.seed);  // as text: JSON readers differ on 64-bit numbers
    h["generator"] = f.generator;
    h["screen"] = {f.screenWidth, f.screenHeight};
    h["level"] = f.level;
    h["car"] = f.car;
    h["wheel"] = f.wheel;
    h["profile"] = f.profile;
    h["stateHash"] = f.stateHash;
    sky::Json commands = sky::Json::array();
    for (const ReplayCommand& c : f.commands)
        commands.push_back({{"frame", c.frame}, {"command", c.command}});
    h["commands"] = commands;
    return h;
}

void ReadHeader(const std::string& text, ReplayFile& f, const std::string& name) {
    try {
        const sky::Json h = sky::Json::parse(text);
        f.build = h.at("build").get<std::string>();
        f.seed = std::stoull(h.at("seed").get<std::string>());
        f.generator = h.at("generator").get<sky::Random::State>();
        f.screenWidth = h.at("screen").at(0).get<int32_t>();
        f.screenHeight = h.at("screen").at(1).get<int32_t>();
        f.level = h.at("level").get<int32_t>();
        f.car = h.at("car").get<int32_t>();
        f.wheel = h.at("wheel").get<int32_t>();
        f.profile = h.at("profile").get<std::string>();
        f.stateHash = h.at("stateHash").get<std::string>();
        uint64_t lastFrame = 0;
        for (const sky::Json& c : h.value("commands", sky::Json::array())) {
            ReplayCommand command{c.at("frame").get<uint64_t>(), c.at("command")};
            if (command.frame < lastFrame || !command.command.is_object())
                throw std::runtime_error("its commands are out of order");
            lastFrame = command.frame;
            f.commands.push_back(std::move(command));
        }
    } catch (const std::exception& e) {
        throw std::runtime_error("the replay file " + name + " is damaged: its header does not read (" + e.what() +
                                 ")");
    }
    if (f.screenWidth < 1 || f.screenHeight < 1 || f.screenWidth > 16384 || f.screenHeight > 16384)
        throw std::runtime_error("the replay file " + name + " is damaged: its screen size is out of range");
}

}  // namespace

std::string ReplayFile::Encode() const {
    std::string body;
    Words previousFrame(kFrameWords, 0);
    PutRuns(body, frames, [&](std::string& out, const ReplayFrame& f) {
        PutFixed(out, std::bit_cast<uint64_t>(f.delta), 8);
        PutChanged(out, ToWords(f.input), previousFrame);
    });
    Words previousRead(kReadWords, 0);
    PutRuns(body, playerReads,
            [&](std::string& out, const sky::Vexa_Inputs& in) { PutChanged(out, ToWords(in), previousRead); });

    const std::string header = Header(*this).dump();
    std::string out(kMagic, kMagicSize);
    PutFixed(out, kVersion, 4);
    PutFixed(out, header.size(), 4);
    out += header;
    PutFixed(out, body.size(), 4);
    out += body;
    PutFixed(out, Fnv1a(out, out.size()), 8);
    return out;
}

ReplayFile ReplayFile::Decode(const std::string& bytes, const std::string& name) {
    if (bytes.size() < kMagicSize || bytes.compare(0, kMagicSize, kMagic) != 0)
        throw std::runtime_error(name + " is not a replay file");
    Reader top(bytes, kMagicSize, bytes.size(), name);
    const uint64_t version = top.Fixed(4);
    if (version != kVersion)
        throw std::runtime_error("the replay file " + name + " has format " + std::to_string(version) +
                                 "; this build reads format " + std::to_string(kVersion));
    if (bytes.size() < kMagicSize + 4 + 8) top.Damaged("it is cut short");
    const size_t digestAt = bytes.size() - 8;
    Reader digest(bytes, digestAt, bytes.size(), name);
    if (digest.Fixed(8) != Fnv1a(bytes, digestAt)) top.Damaged("its digest does not match its contents");

    Reader outer(bytes, kMagicSize + 4, digestAt, name);
    const size_t headerSize = size_t(outer.Fixed(4));
    const size_t headerAt = kMagicSize + 8;
    if (headerSize > digestAt - headerAt) outer.Damaged("its header is cut short");
    ReplayFile f;
    ReadHeader(bytes.substr(headerAt, headerSize), f, name);
    Reader sizes(bytes, headerAt + headerSize, digestAt, name);
    const size_t bodySize = size_t(sizes.Fixed(4));
    const size_t bodyAt = headerAt + headerSize + 4;
    if (bodySize != digestAt - bodyAt) sizes.Damaged("its inputs are cut short");

    Reader body(bytes, bodyAt, digestAt, name);
    Words frameWords(kFrameWords, 0);
    f.frames = GetRuns<ReplayFrame>(body, [&](Reader& in) {
        ReplayFrame frame;
        frame.delta = std::bit_cast<double>(in.Fixed(8));
        if (!(frame.delta >= 0 && frame.delta <= 1)) in.Damaged("a frame's length is out of range");
        GetChanged(in, frameWords);
        frame.input = FrameFromWords(frameWords);
        return frame;
    });
    Words readWords(kReadWords, 0);
    f.playerReads = GetRuns<sky::Vexa_Inputs>(body, [&](Reader& in) {
        GetChanged(in, readWords);
        return ReadFromWords(readWords);
    });
    if (!body.done()) body.Damaged("it has bytes after its inputs");
    return f;
}

void ReplayFile::Write(const std::string& path) const {
    std::string error;
    if (!sky::Files::WriteAtomic(path, Encode(), &error))
        throw std::runtime_error("cannot write the replay file " + path + ": " + error);
}

ReplayFile ReplayFile::Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open the replay file " + path);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return Decode(bytes, path);
}

}  // namespace Olvex

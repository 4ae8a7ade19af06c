#pragma once
// What a race needs to be played again, as one file: the build that recorded it, the seed and the generator's
// state, the screen, the player's profile at the start (so the level and the shop selection), and every
// input: each frame's length and what the devices gave in it (taps, the turbo taps, drags, keys), and each
// read of the player's car (steering, throttle, brake, boost) in order, one per physics step it drove.
// Repeated values are stored once with their count, and each record only with the fields that changed.
// Automation commands that change the game (a field set, an operation called, the time scale...) are kept
// with the frame they ran before.
//
// Layout: "SKYREPLAY\n", version (u32), header length (u32), header (JSON), body length (u32), body, and
// an FNV-1a 64 digest of everything before it. Little-endian throughout.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Json.h"
#include "platform/core/Random.h"
#include "platform/input/InputState.h"
#include "platform/vehicle/Vexa_Inputs.h"

namespace Olvex {

struct ReplayFrame {
    double delta = 0;                   // the frame's length, seconds, as the engine ran it
    sky::InputState::FrameInput input;  // what Input answered during the frame
};

// An automation command that changed the game, as it was given, run before frame `frame` (0: the first).
struct ReplayCommand {
    uint64_t frame = 0;
    sky::Json command;
    bool operator==(const ReplayCommand&) const = default;
};

struct ReplayFile {
    static constexpr uint32_t kVersion = 1;

    std::string build;                              // BuildIdentity of the recording program
    uint64_t seed = 0;                              // the run's seed
    sky::Random::State generator{};                 // the generator's state when the recording began
    int32_t screenWidth = 540, screenHeight = 960;  // the game's screen, pixels
    std::string profile;                            // the profile file's text at the start; empty: there was none
    int32_t level = 1;                              // the profile's level counter (1 without a profile)
    int32_t car = 0;                                // selected car's shop item id
    int32_t wheel = 0;                              // selected steering wheel's shop item id
    std::string stateHash;            // the race's state hash where the recording ended; empty: it ended early
    std::vector<ReplayFrame> frames;  // every frame from the program's start
    std::vector<sky::Vexa_Inputs> playerReads;  // the player's car's inputs, read by read
    std::vector<ReplayCommand> commands;        // automation commands that changed the game, in order

    // Throws std::runtime_error naming the file on a write failure.
    void Write(const std::string& path) const;
    // Throws std::runtime_error with a message for the player: no such file, not a replay, damaged.
    static ReplayFile Read(const std::string& path);
    // The same, from the file's bytes; `name` names it in messages.
    static ReplayFile Decode(const std::string& bytes, const std::string& name);
    std::string Encode() const;
};

}  // namespace Olvex

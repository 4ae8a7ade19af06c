#pragma once
// Damages a data file the way a hostile tester, a failing disk or a careless author would: flipped bytes, a
// cut, nesting far too deep, a value of the wrong kind, a number at or past a limit, a field taken away or
// added, a reference to nothing. One seed gives one damage, so a finding is replayed from its seed alone.
#include <cstdint>
#include <random>
#include <string>

namespace sky::tools {

class Mutator {
public:
    explicit Mutator(uint64_t seed) : rng_(seed) {}

    // The damaged text; `what` says what was done. JSON files get the structural damages too.
    std::string Mutate(const std::string& text, bool json, std::string& what);

private:
    std::string FlipBytes(const std::string& text, std::string& what);
    std::string Truncate(const std::string& text, std::string& what);
    std::string MutateJson(const std::string& text, std::string& what);
    size_t Below(size_t n) { return n ? std::uniform_int_distribution<size_t>(0, n - 1)(rng_) : 0; }

    std::mt19937_64 rng_;
};

}  // namespace sky::tools

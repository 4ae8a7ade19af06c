#pragma once
// The one way the game turns text into JSON: the player's files, the settings, every authored file and each
// automation line. The JSON library copies and compares documents recursively, so a file nested a hundred
// thousand levels deep (a few hundred kilobytes of brackets) would overflow the stack long after it parsed;
// documents nested deeper than kMaxDepth are refused before they are parsed, by a scan that keeps no stack.
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/core/Json.h"

namespace sky {

class JsonReader {
public:
    static constexpr int kMaxDepth = 256;  // deepest nesting of arrays and objects accepted, levels

    // How much of the text an error may quote: files holding secrets (keys) are reported by position only.
    enum class Quote { Text, PositionOnly };

    // The document of `text`. Throws DataError naming `file` (and, for too deep nesting, the object and the
    // field where it happens) when the text is not JSON or nests deeper than kMaxDepth.
    static Json Parse(std::string_view text, const std::string& file, Quote quote = Quote::Text);
    // The deepest nesting of arrays and objects in the text (strings skipped), or kMaxDepth + 1 once it goes
    // past the limit. Never recursive; malformed text is scanned as far as it goes.
    static int Depth(std::string_view text);
};

}  // namespace sky

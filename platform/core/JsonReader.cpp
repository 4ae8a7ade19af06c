#include "platform/core/JsonReader.h"

#include <vector>

#include "platform/core/DataError.h"

namespace sky {
namespace {

// One open array or object on the way down to the place that nests too deep.
struct Level {
    bool object = false;     // an object (keys) rather than an array (indices)
    bool expectKey = true;   // in an object: the next text is a key
    std::string key;         // in an object: the key being read
    size_t index = 0;        // in an array: the element being read
    std::string name, type;  // the object's "name" and "type" texts, once seen (objects and components)
};

// Where the scan stopped: the open levels, the line and the column.
struct Place {
    std::vector<Level> levels;
    size_t line = 1, column = 1;
};

// Walks the text to the first bracket past the limit, keeping the path to it. Only run once a document was
// found too deep, so the quick Depth() scan stays free of string copies.
Place FindTooDeep(std::string_view text) {
    Place at;
    std::string current;  // the text being read
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\n') at.line++, at.column = 1;
        else at.column++;
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') {
                inString = false;
                if (at.levels.empty() || !at.levels.back().object) continue;
                Level& l = at.levels.back();
                if (l.expectKey) l.key = current, l.expectKey = false;
                else if (l.key == "name") l.name = current;
                else if (l.key == "type") l.type = current;
            } else if (current.size() < 200) current.push_back(c);
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            current.clear();
            break;
        case '[':
        case '{':
            if (int(at.levels.size()) == JsonReader::kMaxDepth) return at;
            at.levels.push_back(Level{c == '{', true, {}, 0, {}, {}});
            break;
        case ']':
        case '}':
            if (!at.levels.empty()) at.levels.pop_back();
            break;
        case ',':
            if (!at.levels.empty()) {
                if (at.levels.back().object) at.levels.back().expectKey = true;
                else at.levels.back().index++;
            }
            break;
        default: break;
        }
    }
    return at;
}

// The names of the enclosing named objects ("Managers/Levels"), and the keys below the innermost named
// object or typed component ("levelCycleData[0].levelNumbers[0]"), cut short after a few steps.
void Describe(const Place& at, std::string& objectPath, std::string& field) {
    size_t fieldStart = 0;
    for (size_t i = 0; i < at.levels.size(); ++i) {
        const Level& l = at.levels[i];
        if (!l.name.empty()) objectPath += (objectPath.empty() ? "" : "/") + l.name;
        if (!l.name.empty() || !l.type.empty()) fieldStart = i;
    }
    int steps = 0;
    for (size_t i = fieldStart; i < at.levels.size(); ++i) {
        const Level& l = at.levels[i];
        if (++steps > 8) {
            field += "...";
            break;
        }
        if (l.object && !l.key.empty()) field += (field.empty() ? "" : ".") + l.key;
        else if (!l.object) field += "[" + std::to_string(l.index) + "]";
    }
}

// The library quotes the bytes it stopped at, which may be the very bytes that are not UTF-8: they are shown as
// \xNN so the message itself can be printed and sent on as JSON.
std::string Printable(std::string_view message) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : message) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F) out.push_back(c);
        else out += std::string("\\x") + digits[b >> 4] + digits[b & 0xF];
    }
    return out;
}

}  // namespace

int JsonReader::Depth(std::string_view text) {
    int depth = 0, deepest = 0;
    bool inString = false, escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > deepest) deepest = depth;
            if (deepest > kMaxDepth) return kMaxDepth + 1;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

Json JsonReader::Parse(std::string_view text, const std::string& file, Quote quote) {
    if (Depth(text) > kMaxDepth) {
        const Place at = FindTooDeep(text);
        std::string objectPath, field;
        if (quote == Quote::Text) Describe(at, objectPath, field);
        throw DataError(file, objectPath, field,
                        "nested deeper than " + std::to_string(kMaxDepth) + " levels (line " + std::to_string(at.line) +
                            ", column " + std::to_string(at.column) + ")");
    }
    try {
        return Json::parse(text);
    } catch (const Json::parse_error& e) {
        if (quote == Quote::PositionOnly)
            throw DataError(file, "", "", "not valid JSON (at byte " + std::to_string(e.byte) + ")");
        throw DataError(file, "", "", "not valid JSON: " + Printable(e.what()));
    } catch (const Json::exception& e) {
        // Numbers too large for a double end here too (out_of_range), not only syntax errors.
        if (quote == Quote::PositionOnly) throw DataError(file, "", "", "not valid JSON (a number out of range)");
        throw DataError(file, "", "", "not valid JSON: " + Printable(e.what()));
    }
}

}  // namespace sky

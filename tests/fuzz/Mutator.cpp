#include "tests/fuzz/Mutator.h"

#include <vector>

#include "platform/core/Json.h"

namespace sky::tools {
namespace {

// Numbers at and just past the limits the game's fields and sums have.
const Json kHugeNumbers[] = {2147483647,
                             2147483648LL,
                             -2147483648LL,
                             -2147483649LL,
                             9223372036854775807LL,
                             18446744073709551615ULL,
                             3.4e38,
                             3.5e38,
                             1e308,
                             -1e308,
                             -1,
                             0,
                             1e-320};

// Every node of the document, parents before children (iterative: the document is at most a few hundred
// levels deep, but a walk needs no stack of its own either way).
std::vector<Json*> Nodes(Json& root) {
    std::vector<Json*> nodes{&root};
    for (size_t i = 0; i < nodes.size(); ++i)
        if (nodes[i]->is_structured())
            for (auto& child : *nodes[i])
                nodes.push_back(&child);
    return nodes;
}

bool LooksLikeReference(const Json& j) {
    if (!j.is_string()) return false;
    const std::string& s = j.get_ref<const std::string&>();
    return s.find('/') != std::string::npos || s.find(".json") != std::string::npos ||
           s.find(".png") != std::string::npos || s.find(".wav") != std::string::npos;
}

}  // namespace

std::string Mutator::Mutate(const std::string& text, bool json, std::string& what) {
    const size_t pick = Below(json ? 10 : 4);
    if (pick == 0 || text.empty()) return Truncate(text, what);
    if (pick < 4 || !json) return FlipBytes(text, what);
    return MutateJson(text, what);
}

std::string Mutator::FlipBytes(const std::string& text, std::string& what) {
    std::string out = text;
    const size_t flips = 1 + Below(8);
    // Half the time within the first bytes, where the headers of pictures and sounds are.
    const size_t span = Below(2) == 0 ? std::min<size_t>(out.size(), 64) : out.size();
    for (size_t i = 0; i < flips && !out.empty(); ++i)
        out[Below(span)] ^= char(1 + Below(255));
    what = "flipped " + std::to_string(flips) + " bytes";
    return out;
}

std::string Mutator::Truncate(const std::string& text, std::string& what) {
    const size_t at = Below(text.size() + 1);
    what = "cut at byte " + std::to_string(at) + " of " + std::to_string(text.size());
    return text.substr(0, at);
}

std::string Mutator::MutateJson(const std::string& text, std::string& what) {
    Json doc = Json::parse(text, nullptr, false);
    if (doc.is_discarded()) return FlipBytes(text, what);
    std::vector<Json*> nodes = Nodes(doc);
    Json& node = *nodes[Below(nodes.size())];
    switch (Below(6)) {
    case 0: {
        const size_t depths[] = {200, 255, 257, 300, 5000, 100000};
        const size_t depth = depths[Below(std::size(depths))];
        // Built as text: the library's own copies are what too deep a document overflows.
        const std::string marker = "\"@@deep@@\"";
        node = "@@deep@@";
        std::string out = doc.dump(1);
        out.replace(out.find(marker), marker.size(), std::string(depth, '[') + "1" + std::string(depth, ']'));
        what = "nested " + std::to_string(depth) + " deep";
        return out;
    }
    case 1: {
        const Json others[] = {"text", 7, -3.5, true, nullptr, Json::array({1, 2}), Json::object({{"k", 1}})};
        node = others[Below(std::size(others))];
        what = "a value replaced by " + node.dump();
        break;
    }
    case 2: {
        std::vector<Json*> numbers;
        for (Json* n : nodes)
            if (n->is_number()) numbers.push_back(n);
        Json& target = numbers.empty() ? node : *numbers[Below(numbers.size())];
        target = kHugeNumbers[Below(std::size(kHugeNumbers))];
        what = "a number replaced by " + target.dump();
        break;
    }
    case 3: {
        std::vector<Json*> objects;
        for (Json* n : nodes)
            if (n->is_object() && !n->empty()) objects.push_back(n);
        if (objects.empty()) return FlipBytes(text, what);
        Json& o = *objects[Below(objects.size())];
        auto it = o.begin();
        std::advance(it, long(Below(o.size())));
        what = "field '" + it.key() + "' removed";
        o.erase(it.key());
        break;
    }
    case 4: {
        std::vector<Json*> objects;
        for (Json* n : nodes)
            if (n->is_object()) objects.push_back(n);
        if (objects.empty()) return FlipBytes(text, what);
        (*objects[Below(objects.size())])["extraField" + std::to_string(Below(100))] = Below(2) ? Json(1) : Json("x");
        what = "an extra field added";
        break;
    }
    default: {
        std::vector<Json*> refs;
        for (Json* n : nodes)
            if (LooksLikeReference(*n)) refs.push_back(n);
        if (refs.empty()) return FlipBytes(text, what);
        Json& r = *refs[Below(refs.size())];
        const std::string was = r.get<std::string>();
        const std::string broken[] = {"Nowhere/Missing", was + "x", "../" + was, "", was.substr(0, was.size() / 2),
                                      "/" + was + "/"};
        r = broken[Below(std::size(broken))];
        what = "reference '" + was + "' replaced by '" + r.get<std::string>() + "'";
        break;
    }
    }
    return doc.dump(1);
}

}  // namespace sky::tools

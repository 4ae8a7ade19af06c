#include "platform/core/Project.h"

#include <algorithm>

#include "platform/core/DataError.h"
#include "platform/core/SceneCache.h"

namespace sky {
namespace {
struct ProjectData {
    bool loaded = false;
    std::vector<std::string> tags, layers, scenes;
};
ProjectData& Data() {
    static ProjectData d;
    return d;
}
std::vector<std::string> Strings(const Json& doc, const char* key, const std::string& file) {
    // contains() is also false when the document is not an object, so indexing happens only where
    // the key exists.
    if (!doc.contains(key) || !doc[key].is_array()) throw DataError(file, "", key, "expected an array of texts");
    std::vector<std::string> out;
    for (auto& v : doc[key]) {
        if (!v.is_string()) throw DataError(file, "", key, "expected an array of texts");
        out.push_back(v.get<std::string>());
    }
    return out;
}
}  // namespace

void Project::Load(const std::string& relativePath) {
    auto doc = SceneCache::Get(relativePath);
    ProjectData d;
    d.tags = Strings(*doc, "tags", relativePath);
    d.layers = Strings(*doc, "layers", relativePath);
    d.scenes = Strings(*doc, "scenes", relativePath);
    if (d.scenes.empty()) throw DataError(relativePath, "", "scenes", "the build needs at least one scene");
    if (d.layers.size() > 32) throw DataError(relativePath, "", "layers", "at most 32 layers");
    d.loaded = true;
    Data() = std::move(d);
}

bool Project::loaded() { return Data().loaded; }
const std::vector<std::string>& Project::scenes() { return Data().scenes; }

bool Project::IsTag(const std::string& tag) {
    const auto& d = Data();
    return !d.loaded || tag == "Untagged" || std::find(d.tags.begin(), d.tags.end(), tag) != d.tags.end();
}

// A layer's number is its position in the list. Empty entries keep their number but match no name:
// with "Default", "", "Water", Water is 2 and "" gives -1.
int Project::LayerIndex(const std::string& name) {
    const auto& d = Data();
    if (!d.loaded && name == "Default") return 0;
    if (!d.loaded && name == "Ignore Raycast") return 2;
    for (size_t i = 0; i < d.layers.size(); ++i)
        if (!name.empty() && d.layers[i] == name) return int(i);
    return -1;
}

// A number outside the list comes back as decimal text, so 7 gives "7" when there are five layers.
std::string Project::LayerName(int index) {
    const auto& d = Data();
    if (index >= 0 && size_t(index) < d.layers.size()) return d.layers[size_t(index)];
    return std::to_string(index);
}

}  // namespace sky

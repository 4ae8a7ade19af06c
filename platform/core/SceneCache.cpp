#include "platform/core/SceneCache.h"

#include <map>

#include "platform/core/DataError.h"
#include "platform/core/Files.h"
#include "platform/core/JsonReader.h"
#include "platform/core/Paths.h"

namespace sky {
namespace {
std::map<std::string, std::shared_ptr<const Json>>& Docs() {
    static std::map<std::string, std::shared_ptr<const Json>> docs;
    return docs;
}
}  // namespace

std::shared_ptr<const Json> SceneCache::Get(const std::string& relativePath) {
    auto& docs = Docs();
    if (auto it = docs.find(relativePath); it != docs.end()) return it->second;
    auto doc = std::make_shared<const Json>(Read(relativePath));
    docs[relativePath] = doc;
    return doc;
}

Json SceneCache::Read(const std::string& relativePath) {
    std::optional<std::string> text;
    try {
        text = Files::Read(Paths::Asset(relativePath));
    } catch (const std::exception& e) { throw DataError(relativePath, "", "", e.what()); }
    if (!text) throw DataError(relativePath, "", "", "file not found under " + Paths::AssetsPath());
    return JsonReader::Parse(*text, relativePath);
}

void SceneCache::Clear() { Docs().clear(); }

}  // namespace sky

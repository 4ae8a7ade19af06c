/*
 * Makes templates from an asset file or from JSON in memory. A loaded template gets its own copy
 * of the cached document, so changing its root leaves the cache and other templates alone.
 */
#include "platform/core/Template.h"

#include "platform/core/DataError.h"
#include "platform/core/SceneCache.h"

namespace sky {

std::shared_ptr<Template> Template::LoadAsset(const std::string& relativePath) {
    auto doc = SceneCache::Get(relativePath);
    if (!doc->is_object()) throw DataError(relativePath, "", "", "a template is one object description");
    auto t = std::make_shared<Template>();
    t->root = *doc;
    return t;
}

std::shared_ptr<Template> Template::FromJson(Json object, std::string name) {
    auto t = std::make_shared<Template>();
    t->root = std::move(object);
    t->assetPath = std::move(name);
    return t;
}

}  // namespace sky

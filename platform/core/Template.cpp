#include "platform/core/Template.h"
#include "platform/core/DataChecks.h"

#include <map>

#include "platform/core/DataError.h"
#include "platform/core/SceneCache.h"

namespace sky {

namespace {

std::map<std::string, Template::Converter>& Formats() {
    static std::map<std::string, Template::Converter> formats;
    return formats;
}

const Template::Converter* FormatOf(const std::string& relativePath) {
    const std::string file = relativePath.substr(0, relativePath.find('#'));
    for (const auto& [extension, converter] : Formats())
        if (file.size() >= extension.size() &&
            file.compare(file.size() - extension.size(), extension.size(), extension) == 0)
            return &converter;
    return nullptr;
}

}  // namespace

bool Template::AddFormat(const std::string& extension, Converter converter) {
    Formats()[extension] = std::move(converter);
    return true;
}

std::shared_ptr<Template> Template::LoadAsset(const std::string& relativePath) {
    if (const Converter* convert = FormatOf(relativePath)) return FromJson((*convert)(relativePath), relativePath);
    // The template keeps its tree; the assets cache keeps the template, so the file is read once.
    Json doc = SceneCache::Read(relativePath);
    if (!doc.is_object()) throw DataError(relativePath, "", "", "a template is one object description");
    auto t = std::make_shared<Template>();
    t->root = std::move(doc);
    return t;
}

std::shared_ptr<Template> Template::FromJson(Json object, std::string name) {
    auto t = std::make_shared<Template>();
    t->root = std::move(object);
    t->assetPath = std::move(name);
    return t;
}

namespace {
[[maybe_unused]] const bool checked =
    DataChecks::AddFileCheck({[](const std::string& p) { return DataChecks::StartsWith(p, "templates/"); },
                              [](const std::string& p) { Template::LoadAsset(p); }});
// A template's tree names more files (models, materials, sounds, other templates).
[[maybe_unused]] const bool preloaded = Assets::AddPreloader([](const std::string& p, std::vector<const Json*>& more) {
    if (!DataChecks::StartsWith(p, "templates/") || !DataChecks::EndsWith(p, ".json")) return false;
    const TemplateRef t = Assets::Load<Template>(p);
    more.push_back(&t->root);  // the cache keeps the template, and so its tree
    return true;
});
}  // namespace

}  // namespace sky

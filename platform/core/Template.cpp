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

int g_sceneLife = 0;  // advanced by LetUnusedTreesGo

Json ReadTree(const std::string& relativePath) {
    Json doc = SceneCache::Read(relativePath);
    if (!doc.is_object()) throw DataError(relativePath, "", "", "a template is one object description");
    return doc;
}

}  // namespace

bool Template::AddFormat(const std::string& extension, Converter converter) {
    Formats()[extension] = std::move(converter);
    return true;
}

std::shared_ptr<Template> Template::LoadAsset(const std::string& relativePath) {
    if (const Converter* convert = FormatOf(relativePath)) return FromJson((*convert)(relativePath), relativePath);
    // The file is read (and so checked) now; the assets cache keeps the template.
    auto t = std::make_shared<Template>();
    t->root_ = ReadTree(relativePath);
    t->file_ = relativePath;
    return t;
}

std::shared_ptr<Template> Template::FromJson(Json object, std::string name) {
    auto t = std::make_shared<Template>();
    t->root_ = std::move(object);
    t->assetPath = std::move(name);
    return t;
}

const Json& Template::Resident() const {
    if (released_) {
        root_ = ReadTree(file_);
        released_ = false;
    }
    return root_;
}

const Json& Template::tree() const {
    const Json& root = Resident();
    lastUse_ = g_sceneLife;
    return root;
}

int Template::LetUnusedTreesGo() {
    int released = 0;
    Assets::ForEach<Template>([&](const std::shared_ptr<Template>& t) {
        if (t->file_.empty() || t->released_ || t->lastUse_ >= g_sceneLife - 1) return;
        Json().swap(t->root_);
        t->released_ = true;
        ++released;
    });
    ++g_sceneLife;
    return released;
}

// A template's tree names more files (models, materials, sounds, other templates). Reading it ahead is not a
// use: the scenery of every theme is read so that their materials and models are ready, and the themes not
// in play let their trees go once the level has started.
const bool Template::preloads_ = Assets::AddPreloader([](const std::string& p, std::vector<const Json*>& more) {
    if (!DataChecks::StartsWith(p, "templates/") || !DataChecks::EndsWith(p, ".json")) return false;
    const TemplateRef t = Assets::Load<Template>(p);
    more.push_back(&t->Resident());  // the cache keeps the template, and so its tree, while the walk lasts
    return true;
});

namespace {
[[maybe_unused]] const bool checked =
    DataChecks::AddFileCheck({[](const std::string& p) { return DataChecks::StartsWith(p, "templates/"); },
                              [](const std::string& p) { Template::LoadAsset(p); }});
}  // namespace

}  // namespace sky

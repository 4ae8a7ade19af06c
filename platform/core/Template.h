#pragma once
// An object template (prefab): an object tree saved as JSON under assets/templates/. Instantiate copies it:
// fresh objects and components with the template's field values.
//
// A template may also come from a file of another format that a subsystem teaches it to read (the renderer
// reads a model file's node tree: "models/cars/Dart.gltf", or one node's subtree, "models/cars/Dart.gltf#Body").
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/Json.h"

namespace sky {

class Template final : public Asset {
public:
    Json root;  // the object description, as in a scene file

    static std::shared_ptr<Template> LoadAsset(const std::string& relativePath);
    static std::shared_ptr<Template> FromJson(Json object, std::string name);

    // Makes the object description of a file of another format; throws a DataError on a bad file.
    using Converter = std::function<Json(const std::string& relativePath)>;
    // Files whose name (before any "#") ends with `extension` (".gltf") are read by `converter`.
    static bool AddFormat(const std::string& extension, Converter converter);
};

using TemplateRef = std::shared_ptr<Template>;

}  // namespace sky

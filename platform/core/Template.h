#pragma once
// An object template (prefab): an object tree saved as JSON under assets/templates/. Instantiate copies it:
// fresh objects and components with the template's field values.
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
};

using TemplateRef = std::shared_ptr<Template>;

}  // namespace sky

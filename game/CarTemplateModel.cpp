#include "game/CarTemplateModel.h"

#include "platform/core/Asset.h"
#include "race/CarId.h"

namespace Olvex {

namespace {

const sky::Json* AIDriverOf(const sky::Json& root) {
    if (!root.contains("components") || !root["components"].is_array()) return nullptr;
    for (const sky::Json& c : root["components"])
        if (c.is_object() && c.contains("type") && c["type"] == "AIDriver") return &c;
    return nullptr;
}

// A template's root, then the root of the template it names, and so on (the loader caps the depth).
void Read(const sky::Json& root, CarTemplateModel& model, bool& named, bool& typed, int depth) {
    if (!root.is_object() || depth > 64) return;
    if (!named && root.contains("name") && root["name"].is_string()) {
        model.carID = CarIdFromName(root["name"].get<std::string>());
        named = true;
    }
    if (const sky::Json* driver = AIDriverOf(root);
        !typed && driver && driver->contains("carType") && (*driver)["carType"].is_number_integer()) {
        model.carType = CarType((*driver)["carType"].get<int32_t>());
        typed = true;
    }
    if ((named && typed) || !root.contains("template") || !root["template"].is_string()) return;
    std::shared_ptr<sky::Template> base;
    try {
        base = sky::Assets::Load<sky::Template>(root["template"].get<std::string>());
    } catch (const std::exception&) {
        return;  // the scene's load reports a broken template; here the model stays as read so far
    }
    if (base) Read(base->tree(), model, named, typed, depth + 1);
}

}  // namespace

CarTemplateModel CarTemplateModel::Of(const sky::Template& prefab) {
    CarTemplateModel model;
    bool named = false, typed = false;
    Read(prefab.tree(), model, named, typed, 0);
    return model;
}

}  // namespace Olvex

#pragma once
// An object template (prefab): an object tree saved as JSON under assets/templates/. Instantiate copies it:
// fresh objects and components with the template's field values.
//
// A template may also come from a file of another format that a subsystem teaches it to read (the renderer
// reads a model file's node tree: "models/cars/Dart.gltf", or one node's subtree, "models/cars/Dart.gltf#Body").
//
// A template read from a JSON file may let its tree go while no level copies it (LetUnusedTreesGo): the
// scenery of the three themes not in play is a few megabytes of parsed JSON. tree() reads the file again, so
// the kept tree is a cache, not the template.
#include <climits>
#include <functional>
#include <memory>
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/Json.h"

namespace sky {

class Template final : public Asset {
public:
    // The object description, as in a scene file; marks the template as used in the current scene life.
    // Throws DataError if its tree was let go and the file no longer reads as one.
    const Json& tree() const;
    bool treeResident() const { return !released_; }

    static std::shared_ptr<Template> LoadAsset(const std::string& relativePath);
    static std::shared_ptr<Template> FromJson(Json object, std::string name);

    // Makes the object description of a file of another format; throws a DataError on a bad file.
    using Converter = std::function<Json(const std::string& relativePath)>;
    // Files whose name (before any "#") ends with `extension` (".gltf") are read by `converter`.
    static bool AddFormat(const std::string& extension, Converter converter);

    // Ends a scene life (the engine calls it once a scene's first frame has started its objects, before that
    // frame draws): the cached templates read from JSON files whose tree was used in neither this life nor the
    // one before let it go. A level that copies the same scenery as the last keeps it; a theme left behind
    // goes one level later. Returns how many trees went.
    static int LetUnusedTreesGo();

private:
    // The tree, read from the file again if it was let go; not a use.
    const Json& Resident() const;

    mutable Json root_;
    mutable bool released_ = false;  // root_ is empty; file_ has the tree
    static constexpr int kNeverUsed = INT_MIN / 2;
    mutable int lastUse_ = kNeverUsed;  // the scene life tree() was last called in
    std::string file_;                  // the JSON file the tree is read from (under assets/); empty: none

    static const bool preloads_;
};

using TemplateRef = std::shared_ptr<Template>;

}  // namespace sky

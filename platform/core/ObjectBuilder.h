#pragma once
// Builds objects from their JSON description (scene files, templates, copies). Objects and components
// are created and their fields read first; references are fixed up once the whole batch exists, and only
// then does the engine run the creation steps. Every data error names the file, the object path and the
// field.
#include <functional>
#include <string>
#include <vector>

#include "platform/core/Json.h"

namespace sky {

class Component;
class Engine;
class GameObject;
class Transform;
struct Scene;

class ObjectBuilder {
public:
    ObjectBuilder(Engine& engine, std::string file);

    // A scene document: {"name", "objects": [...], and sections registered by subsystems}.
    void BuildScene(const Json& doc, Scene& scene);
    // One object tree; references inside it are relative to its root.
    GameObject* BuildObject(const Json& object, Transform* parent, Scene* scene);
    // Fixes up references and applies the scene's sections.
    void Finish();
    const std::vector<Component*>& components() const { return components_; }

    // A top-level section of scene files ("render": fog, sky...), applied when the scene is built.
    using SectionHandler = std::function<void(const Json& section, const std::string& file)>;
    static bool AddSceneSection(const std::string& key, SectionHandler handler);

private:
    struct Scope {
        Scene* scene = nullptr;      // names resolve from the scene's roots...
        GameObject* root = nullptr;  // ...or, inside a template or copy, from its root
    };

    GameObject* Build(const Json& object, Transform* parent, const Scope& scope, bool newScope,
                      const std::string& file);
    // The same under a parent whose path is known: each object's path (for error messages) is its parent's
    // and its name, not a walk up the hierarchy again for every object, component and field list.
    GameObject* BuildAt(const Json& object, Transform* parent, const std::string& parentPath, const Scope& scope,
                        bool newScope, const std::string& file);
    void ApplyObjectKeys(GameObject* o, const Json& object, const Scope& scope, const std::string& file,
                         bool isInstance, const std::string& parentPath);
    void ReadComponent(GameObject* o, const Json& component, const Scope& scope, const std::string& file,
                       const std::string& path);
    void ReadFields(Component* c, const Json& component, const Scope& scope, const std::string& file, bool skipTypeKeys,
                    const std::string& objectPath);
    void ApplyOverride(GameObject* root, const Json& override, const Scope& scope, const std::string& file);
    GameObject* Resolve(const Scope& scope, const std::string& path) const;

    Engine& engine_;
    std::string file_;
    Scene* scene_ = nullptr;
    std::vector<Component*> components_;
    std::vector<std::function<void()>> deferred_;
    std::vector<std::pair<const SectionHandler*, const Json*>> sections_;
    int depth_ = 0;
};

}  // namespace sky

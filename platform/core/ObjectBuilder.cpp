#include "platform/core/ObjectBuilder.h"

#include <map>
#include <set>

#include "platform/core/Component.h"
#include "platform/core/DataError.h"
#include "platform/core/Engine.h"
#include "platform/core/FieldCodec.h"
#include "platform/core/GameObject.h"
#include "platform/core/Project.h"
#include "platform/core/ReadContext.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"

namespace sky {
namespace {

std::map<std::string, ObjectBuilder::SectionHandler>& Sections() {
    // A function-local static, so sections can be registered during static initialisation whatever
    // the order of the source files.
    static std::map<std::string, ObjectBuilder::SectionHandler> sections;
    return sections;
}

const std::set<std::string, std::less<>> kObjectKeys = {"name",     "tag",        "layer",  "active",     "position",
                                                        "rotation", "quaternion", "scale",  "components", "children",
                                                        "template", "overrides",  "comment"};

std::string ChildPath(const std::string& parentPath, const std::string& name) {
    return parentPath.empty() ? name : parentPath + "/" + name;
}

GameObject* FindBelow(GameObject* from, std::string_view path) {
    Transform* t = from->transform()->Find(path);
    return t ? t->gameObject() : nullptr;
}

// "@" is the scope's root; "@2/0" its third child's first child.
GameObject* FollowIndices(GameObject* root, std::string_view path) {
    GameObject* o = root;
    path.remove_prefix(1);
    if (!path.empty() && path.front() == '/') path.remove_prefix(1);
    while (!path.empty() && o) {
        const size_t slash = path.find('/');
        const std::string part(path.substr(0, slash));
        int index = -1;
        try {
            index = std::stoi(part);
        } catch (...) { return nullptr; }
        Transform* t = o->transform();
        if (index < 0 || index >= t->childCount()) return nullptr;
        o = t->GetChild(index)->gameObject();
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return o;
}

}  // namespace

bool ObjectBuilder::AddSceneSection(const std::string& key, SectionHandler handler) {
    // Registering a key again replaces its handler. The constant result lets a registration serve
    // as the initialiser of a static variable.
    Sections()[key] = std::move(handler);
    return true;
}

ObjectBuilder::ObjectBuilder(Engine& engine, std::string file) : engine_(engine), file_(std::move(file)) {}

void ObjectBuilder::BuildScene(const Json& doc, Scene& scene) {
    scene_ = &scene;
    if (!doc.is_object()) throw DataError(file_, "", "", "a scene file is a JSON object");
    for (auto& [key, value] : doc.items()) {
        if (key == "name" || key == "objects" || key == "comment") continue;
        auto it = Sections().find(key);
        if (it == Sections().end()) throw DataError(file_, "", key, "unknown scene section");
        sections_.push_back({&it->second, &value});
    }
    if (!doc.contains("objects")) return;
    const Json& objects = doc["objects"];
    if (!objects.is_array()) throw DataError(file_, "", "objects", "expected an array of objects");
    Scope scope{&scene, nullptr};
    for (const Json& o : objects)
        Build(o, nullptr, scope, false, file_);
}

GameObject* ObjectBuilder::BuildObject(const Json& object, Transform* parent, Scene* scene) {
    scene_ = scene;
    // The new scope makes the built object the root for its own relative references.
    return Build(object, parent, Scope{scene, nullptr}, true, file_);
}

GameObject* ObjectBuilder::Build(const Json& object, Transform* parent, const Scope& outer, bool newScope,
                                 const std::string& file) {
    return BuildAt(object, parent, parent ? parent->gameObject()->Path() : "", outer, newScope, file);
}

GameObject* ObjectBuilder::BuildAt(const Json& object, Transform* parent, const std::string& parentPath,
                                   const Scope& outer, bool newScope, const std::string& file) {
    if (++depth_ > 64) throw DataError(file, "", "template", "templates nest too deeply (a template includes itself?)");
    if (!object.is_object()) throw DataError(file, parentPath, "", "an object description must be a JSON object");
    for (auto& [key, value] : object.items())
        if (!kObjectKeys.count(key))
            throw DataError(file,
                            ChildPath(parentPath, object.contains("name") && object["name"].is_string()
                                                      ? object["name"].get<std::string>()
                                                      : "?"),
                            key, "unknown object key");

    GameObject* o = nullptr;
    if (object.contains("template")) {
        const Json& name = object["template"];
        if (!name.is_string()) throw DataError(file, parentPath, "template", "expected a template file name");
        std::shared_ptr<Template> t;
        try {
            t = Assets::Load<Template>(name.get<std::string>());
        } catch (const DataError&) { throw; } catch (const std::exception& e) {
            throw DataError(file, parentPath, "template", e.what());
        }
        // The template's own references are relative to its root; this instance's keys are read in the
        // scope around it.
        o = BuildAt(t->tree(), parent, parentPath, outer, true, t->assetPath);
        ApplyObjectKeys(o, object, outer, file, true, parentPath);
    } else {
        std::string name = "GameObject";
        if (object.contains("name")) {
            if (!object["name"].is_string()) throw DataError(file, parentPath, "name", "expected a text");
            name = object["name"].get<std::string>();
        }
        if (name.find('/') != std::string::npos)
            throw DataError(file, ChildPath(parentPath, name), "name", "an object name cannot hold '/'");
        o = engine_.CreateObject(name, parent);
        if (!parent && outer.scene && o->scene_ != outer.scene) {
            engine_.RemoveRoot(o);
            engine_.AddRoot(o, outer.scene);
        }
        Scope scope = outer;
        if (newScope) scope.root = o;
        ApplyObjectKeys(o, object, scope, file, false, parentPath);
    }
    --depth_;
    return o;
}

void ObjectBuilder::ApplyObjectKeys(GameObject* o, const Json& object, const Scope& scope, const std::string& file,
                                    bool isInstance, const std::string& parentPath) {
    const std::string path = ChildPath(parentPath, o->name);
    ReadContext ctx;
    ctx.file = file;
    ctx.objectPath = path;
    // An instance's own name, if it has one, is the one its components and children are read under.
    std::string renamed;
    if (isInstance && object.contains("name")) {
        ctx.field = "name";
        FieldCodec<std::string>::Read(object["name"], o->name, ctx);
        renamed = ChildPath(parentPath, o->name);
    }
    const std::string& here = renamed.empty() ? path : renamed;
    if (object.contains("tag")) {
        ctx.field = "tag";
        FieldCodec<std::string>::Read(object["tag"], o->tag, ctx);
        if (!Project::IsTag(o->tag)) ctx.Fail("unknown tag '" + o->tag + "' (add it to project.json)");
    }
    if (object.contains("layer")) {
        ctx.field = "layer";
        const Json& l = object["layer"];
        if (l.is_string()) {
            o->layer = Project::LayerIndex(l.get<std::string>());
            if (o->layer < 0) ctx.Fail("unknown layer '" + l.get<std::string>() + "'");
        } else if (l.is_number_integer() && l.get<int>() >= 0 && l.get<int>() < 32) {
            o->layer = l.get<int>();
        } else {
            ctx.Fail("expected a layer name or a number 0..31");
        }
    }
    Transform* t = o->transform_;
    if (object.contains("position")) {
        ctx.field = "position";
        FieldCodec<Vec3>::Read(object["position"], t->localPosition_, ctx);
    }
    if (object.contains("rotation")) {
        ctx.field = "rotation";
        FieldCodec<Quat>::Read(object["rotation"], t->localRotation_, ctx);
    }
    if (object.contains("quaternion")) {
        ctx.field = "quaternion";
        Vec4 q;
        FieldCodec<Vec4>::Read(object["quaternion"], q, ctx);
        t->localRotation_ = glm::normalize(Quat(q.w, q.x, q.y, q.z));
    }
    if (object.contains("scale")) {
        ctx.field = "scale";
        FieldCodec<Vec3>::Read(object["scale"], t->localScale_, ctx);
    }
    t->MarkDirty();
    if (object.contains("active")) {
        ctx.field = "active";
        bool active = true;
        FieldCodec<bool>::Read(object["active"], active, ctx);
        o->activeSelf_ = active;
        Transform* p = t->parent();
        std::vector<GameObject*> changed;  // nothing is awake yet, so no steps to run
        o->RefreshActiveInHierarchy(p ? p->gameObject()->activeInHierarchy_ : true, changed);
    }
    if (object.contains("components")) {
        const Json& list = object["components"];
        if (!list.is_array()) throw DataError(file, path, "components", "expected an array of components");
        for (const Json& c : list)
            ReadComponent(o, c, scope, file, here);
    }
    if (object.contains("children")) {
        const Json& list = object["children"];
        if (!list.is_array()) throw DataError(file, path, "children", "expected an array of objects");
        for (const Json& c : list)
            BuildAt(c, t, here, scope, false, file);
    }
    if (object.contains("overrides")) {
        if (!isInstance) throw DataError(file, path, "overrides", "only a template instance has overrides");
        const Json& list = object["overrides"];
        if (!list.is_array()) throw DataError(file, path, "overrides", "expected an array of overrides");
        for (const Json& ov : list)
            ApplyOverride(o, ov, scope, file);
    }
}

void ObjectBuilder::ReadComponent(GameObject* o, const Json& component, const Scope& scope, const std::string& file,
                                  const std::string& path) {
    if (!component.is_object() || !component.contains("type") || !component["type"].is_string())
        throw DataError(file, path, "components", "each component needs a \"type\" text");
    const std::string typeName = component["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) throw DataError(file, path, "type", "unknown component type '" + typeName + "'");
    if (!type->create || type == &Transform::StaticType())
        throw DataError(file, path, "type",
                        "'" + typeName + "' cannot be added from data" +
                            (type == &Transform::StaticType() ? " (use position, rotation, scale)" : ""));
    std::unique_ptr<Component> c = type->create();
    Component* raw = c.get();
    o->Attach(std::move(c));
    components_.push_back(raw);
    ReadFields(raw, component, scope, file, true, path);
}

void ObjectBuilder::ReadFields(Component* c, const Json& fields, const Scope& scope, const std::string& file,
                               bool skipTypeKeys, const std::string& objectPath) {
    ReadContext ctx;
    ctx.file = file;
    ctx.objectPath = objectPath;
    ctx.resolve = [this, scope](const std::string& p) { return Resolve(scope, p); };
    const TypeInfo& type = c->Type();
    for (auto& [key, value] : fields.items()) {
        if (skipTypeKeys && key == "type") continue;
        ctx.field.assign(type.name).append(1, '.').append(key);  // in place: no new text per field
        if (key == "enabled") {
            FieldCodec<bool>::Read(value, c->enabled_, ctx);
            continue;
        }
        const TypeInfo* owner = nullptr;
        const FieldInfo* f = type.FindField(key, &owner);
        if (!f) ctx.Fail("unknown field of " + type.name);
        f->read(owner->fromComponent(c), value, ctx);
    }
    for (auto& fn : ctx.deferred)
        deferred_.push_back(std::move(fn));
}

void ObjectBuilder::ApplyOverride(GameObject* root, const Json& ov, const Scope& scope, const std::string& file) {
    const std::string path = root->Path();
    if (!ov.is_object()) throw DataError(file, path, "overrides", "an override is a JSON object");
    for (auto& [key, value] : ov.items())
        if (key != "path" && key != "type" && key != "fields")
            throw DataError(file, path, "overrides." + key, "unknown override key (path, type, fields)");
    std::string below = ov.contains("path") && ov["path"].is_string() ? ov["path"].get<std::string>() : "";
    GameObject* target = below.empty() ? root : FindBelow(root, below);
    if (!target) throw DataError(file, path, "overrides.path", "no object '" + below + "' in the template");
    if (!ov.contains("type") || !ov["type"].is_string())
        throw DataError(file, path, "overrides.type", "an override names its component type");
    const std::string typeName = ov["type"].get<std::string>();
    const TypeInfo* type = TypeRegistry::Find(typeName);
    if (!type) throw DataError(file, path, "overrides.type", "unknown component type '" + typeName + "'");
    Component* c = target->GetComponent(*type);
    if (!c) throw DataError(file, target->Path(), "overrides.type", "the object has no " + typeName);
    if (!ov.contains("fields") || !ov["fields"].is_object())
        throw DataError(file, path, "overrides.fields", "expected an object of field values");
    ReadFields(c, ov["fields"], scope, file, false, target->Path());
}

// Turns a reference path into an object, or null if nothing is there. "@1" counts children from
// the scope's root, "/A/B" starts at the scene's roots even inside a template, and "A/B" starts
// below the scope's root, or at the scene's roots when there is none.
GameObject* ObjectBuilder::Resolve(const Scope& scope, const std::string& path) const {
    if (!path.empty() && path.front() == '@') {
        if (scope.root) return FollowIndices(scope.root, path);
        return nullptr;
    }
    // At scene level there is no root, so an empty path or "." gives null.
    if (path.empty() || path == ".") return scope.root;
    if (path.front() == '/') {
        // A scope without a scene falls back to the one passed to BuildScene or BuildObject.
        Scene* s = scope.scene ? scope.scene : scene_;
        return s ? GameObject::FindInRoots(s->roots, std::string_view(path).substr(1)) : nullptr;
    }
    if (scope.root) return FindBelow(scope.root, path);
    Scene* s = scope.scene ? scope.scene : scene_;
    return s ? GameObject::FindInRoots(s->roots, path) : nullptr;
}

void ObjectBuilder::Finish() {
    // A fix-up may add more (references inside records); run until none is left.
    while (!deferred_.empty()) {
        auto batch = std::move(deferred_);
        deferred_.clear();
        for (auto& fn : batch)
            fn();
    }
    for (auto& [handler, section] : sections_)
        (*handler)(*section, file_);
    sections_.clear();
}

}  // namespace sky

// The engine's scene loads and object copies.
#include <algorithm>
#include <chrono>

#include "platform/core/Asset.h"
#include "platform/core/Component.h"
#include "platform/core/DataError.h"
#include "platform/core/Engine.h"
#include "platform/core/EngineGuard.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/ObjectBuilder.h"
#include "platform/core/ObjectWriter.h"
#include "platform/core/SceneCache.h"
#include "platform/core/Transform.h"

namespace sky {

// ---- scenes ------------------------------------------------------------------------------------------------

void Engine::SetBuildScenes(std::vector<std::string> paths) { buildScenes_ = std::move(paths); }

// Only records the request, so the calling step keeps its scene for now. A second call before the
// load replaces the first index.
void Engine::LoadScene(int buildIndex) { pendingScene_ = buildIndex; }

void Engine::UnloadActiveScene() {
    for (auto& m : modules_)
        m.module->SceneUnloading(*activeScene_);
    // Destroy steps may make new objects in the scene being left; those go too.
    for (int round = 0; round < 8 && !activeScene_->roots.empty(); ++round) {
        std::vector<GameObject*> doomed;
        const std::vector<GameObject*> roots = activeScene_->roots;
        for (GameObject* r : roots)
            RunDestroyCallbacks(r, doomed);
        Unlink();
        DeleteObjects(doomed);
    }
    destroyQueue_.clear();
}

void Engine::LoadSceneNow(int buildIndex) {
    if (buildIndex < 0 || size_t(buildIndex) >= buildScenes_.size())
        throw DataError("project.json", "", "scenes", "no scene at build index " + std::to_string(buildIndex));
    const auto start = std::chrono::steady_clock::now();
    const std::string& path = buildScenes_[size_t(buildIndex)];
    LoadSceneFromJson(*SceneCache::Get(path), path, buildIndex);
    lastSceneLoadSeconds_ = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int Engine::PrepareScene(int buildIndex) {
    if (buildIndex < 0 || size_t(buildIndex) >= buildScenes_.size())
        throw DataError("project.json", "", "scenes", "no scene at build index " + std::to_string(buildIndex));
    const int files = Assets::PreloadReferences(*SceneCache::Get(buildScenes_[size_t(buildIndex)]));
    for (auto& m : modules_)
        m.module->ScenePrepared();
    return files;
}

void Engine::LoadSceneFromJson(const Json& doc, const std::string& path, int buildIndex) {
    UnloadActiveScene();
    auto scene = std::make_unique<Scene>();
    scene->path = path;
    scene->buildIndex = buildIndex;
    scene->name = doc.contains("name") && doc["name"].is_string() ? doc["name"].get<std::string>() : path;
    activeScene_ = std::move(scene);
    ++sceneLoads_;
    Wake(BuildBatch(path, [&](ObjectBuilder& b) { b.BuildScene(doc, *activeScene_); }));
    for (auto& m : modules_)
        m.module->SceneLoaded(*activeScene_);
}

// ---- copies ------------------------------------------------------------------------------------------------

std::vector<Component*> Engine::BuildBatch(const std::string& file, const std::function<void(ObjectBuilder&)>& build) {
    // While building, no step runs: the batch's creation steps wait until every object and reference exists.
    struct Building {
        int& depth;
        // A depth count, not a flag, so that a build nested in another does not end the outer
        // one's state. The destructor also restores it when the builder throws.
        explicit Building(int& d) : depth(d) { ++depth; }
        ~Building() { --depth; }
    } guard(building_);
    ObjectBuilder builder(*this, file);
    build(builder);
    builder.Finish();
    return builder.components();
}

// Shared end of all the Instantiate overloads: builds the object from JSON into the active scene,
// adjusts the root, then wakes the batch. Data errors raised while building reach the caller.
GameObject* Engine::InstantiateJson(const Json& object, const std::string& file, Transform* parent,
                                    const Vec3* position, const Quat* rotation) {
    GameObject* root = nullptr;
    std::vector<Component*> batch =
        BuildBatch(file, [&](ObjectBuilder& b) { root = b.BuildObject(object, parent, activeScene_.get()); });
    root->name += "(Clone)";
    // Applied before Wake, so that the creation steps already see the final place and name. Unless
    // both position and rotation are given, the transform stays as built from the data.
    if (position && rotation) root->transform_->SetPositionAndRotation(*position, *rotation);
    // The builder set the copies' active flags without steps; refresh them under the new parent.
    Wake(batch);
    return root;
}

// Copies a live object by writing it to JSON and building a new one from that, so the copy carries
// just what ObjectWriter records. The original's path stands in for a file name.
GameObject* Engine::Instantiate(const GameObject& original, Transform* parent) {
    Json j = ObjectWriter::Write(original);
    return InstantiateJson(j, original.Path(), parent, nullptr, nullptr);
}

GameObject* Engine::Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                                Transform* parent) {
    Json j = ObjectWriter::Write(original);
    return InstantiateJson(j, original.Path(), parent, &position, &rotation);
}

GameObject* Engine::Instantiate(const Template& source, Transform* parent) {
    return InstantiateJson(source.tree(), source.assetPath, parent, nullptr, nullptr);
}

GameObject* Engine::Instantiate(const Template& source, const Vec3& position, const Quat& rotation, Transform* parent) {
    return InstantiateJson(source.tree(), source.assetPath, parent, &position, &rotation);
}

// The free functions let callers copy objects without holding an engine; they forward to the
// current one.
GameObject* Instantiate(const GameObject& original, Transform* parent) {
    return Engine::Current().Instantiate(original, parent);
}
GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation, Transform* parent) {
    return Engine::Current().Instantiate(original, position, rotation, parent);
}
GameObject* Instantiate(const TemplateRef& source, Transform* parent) {
    // An empty reference is refused here, before the dereference below.
    if (!source) throw std::runtime_error("Instantiate of an empty template");
    return Engine::Current().Instantiate(*source, parent);
}
GameObject* Instantiate(const TemplateRef& source, const Vec3& position, const Quat& rotation, Transform* parent) {
    if (!source) throw std::runtime_error("Instantiate of an empty template");
    return Engine::Current().Instantiate(*source, position, rotation, parent);
}

}  // namespace sky

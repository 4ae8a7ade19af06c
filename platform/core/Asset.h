#pragma once
// Authored files that fields refer to by name under assets/ (templates, meshes, textures, sounds, fonts).
// Each asset type T offers `static std::shared_ptr<T> LoadAsset(const std::string& relativePath)` (throwing
// std::runtime_error on a bad file); Assets caches one instance per path, so they are shared.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Json.h"

namespace sky {

class Asset {
public:
    virtual ~Asset() = default;
    std::string assetPath;  // the name under assets/ it was loaded from
};

class Assets {
public:
    template <class T>
    static std::shared_ptr<T> Load(const std::string& relativePath) {
        auto key = std::make_pair(std::type_index(typeid(T)), relativePath);
        auto& cache = Cache();
        if (auto it = cache.find(key); it != cache.end()) return std::static_pointer_cast<T>(it->second);
        std::shared_ptr<T> asset = T::LoadAsset(relativePath);
        asset->assetPath = relativePath;
        cache[key] = asset;
        return asset;
    }
    // Registers an asset made in code under a name, so data can refer to it.
    template <class T>
    static void Put(const std::string& name, std::shared_ptr<T> asset) {
        asset->assetPath = name;
        Cache()[std::make_pair(std::type_index(typeid(T)), name)] = std::move(asset);
    }
    static void Clear() { Cache().clear(); }
    // Every cached asset of type T.
    template <class T>
    static void ForEach(const std::function<void(const std::shared_ptr<T>&)>& visit) {
        for (auto& [key, asset] : Cache())
            if (key.first == std::type_index(typeid(T))) visit(std::static_pointer_cast<T>(asset));
    }

    // Loading ahead of need. A subsystem names the files it reads by where they lie (a material under
    // materials/, a sound under sounds/): its preloader loads such a file into the cache and returns true, and
    // may hand back descriptions the file holds that name more files (a template's tree). A file that fails
    // is skipped: the load that needs it reports it.
    using Preloader = std::function<bool(const std::string& relativePath, std::vector<const Json*>& more)>;
    static bool AddPreloader(Preloader preloader);
    // Loads every file that `doc`, and what it loads, names by a text some preloader takes; returns how many.
    static int PreloadReferences(const Json& doc);

private:
    using Key = std::pair<std::type_index, std::string>;
    static std::map<Key, std::shared_ptr<Asset>>& Cache();
};

}  // namespace sky

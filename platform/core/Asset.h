#pragma once
// Authored files that fields refer to by name under assets/ (templates, meshes, textures, sounds, fonts).
// Each asset type T offers `static std::shared_ptr<T> LoadAsset(const std::string& relativePath)` (throwing
// std::runtime_error on a bad file); Assets caches one instance per path, so they are shared.
#include <map>
#include <memory>
#include <string>
#include <typeindex>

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

private:
    using Key = std::pair<std::type_index, std::string>;
    static std::map<Key, std::shared_ptr<Asset>>& Cache();
};

}  // namespace sky

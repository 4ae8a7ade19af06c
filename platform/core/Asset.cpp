#include "platform/core/Asset.h"

#include <set>

namespace sky {

namespace {
std::vector<Assets::Preloader>& Preloaders() {
    static std::vector<Assets::Preloader> preloaders;
    return preloaders;
}

// Every text in a description, depth first.
void CollectTexts(const Json& j, std::vector<const std::string*>& out) {
    if (j.is_string()) out.push_back(&j.get_ref<const std::string&>());
    else if (j.is_object() || j.is_array())
        for (const Json& child : j)
            CollectTexts(child, out);
}
}  // namespace

std::map<Assets::Key, std::shared_ptr<Asset>>& Assets::Cache() {
    static std::map<Key, std::shared_ptr<Asset>> cache;
    return cache;
}

bool Assets::AddPreloader(Preloader preloader) {
    Preloaders().push_back(std::move(preloader));
    return true;
}

int Assets::PreloadReferences(const Json& doc) {
    std::set<std::string> seen;
    std::vector<const Json*> pending{&doc};
    int loaded = 0;
    while (!pending.empty()) {
        const Json* next = pending.back();
        pending.pop_back();
        std::vector<const std::string*> texts;
        CollectTexts(*next, texts);
        for (const std::string* text : texts) {
            if (!seen.insert(*text).second) continue;
            for (const Preloader& preload : Preloaders()) {
                bool took = false;
                try {
                    took = preload(*text, pending);
                } catch (const std::exception&) { took = true; }  // the real load reports it
                if (took) {
                    ++loaded;
                    break;
                }
            }
        }
    }
    return loaded;
}

}  // namespace sky

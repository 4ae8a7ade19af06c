/*
 * Holds the shared asset cache as a function-local static, built on first use.
 */
#include "platform/core/Asset.h"

namespace sky {

std::map<Assets::Key, std::shared_ptr<Asset>>& Assets::Cache() {
    static std::map<Key, std::shared_ptr<Asset>> cache;
    return cache;
}

}  // namespace sky

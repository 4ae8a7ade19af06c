#include "race/CarId.h"

std::string CarIdFromName(std::string_view name) {
    if (name.size() <= 3) return {};
    std::string_view id = name.substr(3);
    id = id.substr(0, id.find(' '));
    id = id.substr(0, id.find('('));
    return std::string(id);
}

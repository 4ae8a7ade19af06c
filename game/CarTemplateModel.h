#pragma once
// What the car roster needs to know of an AI car template without making a copy of it: its model name (the
// car id its copies will have) and its size class, read from the template's root object.
#include <string>

#include "platform/core/Template.h"
#include "race/CarType.h"

namespace Olvex {

struct CarTemplateModel {
    std::string carID;                 // model name, from the root object's name
    CarType carType = CarType::small;  // size class, from the root's AIDriver

    // The root's own name and AIDriver, else those of the template it is made from.
    static CarTemplateModel Of(const sky::Template& prefab);
};

}  // namespace Olvex

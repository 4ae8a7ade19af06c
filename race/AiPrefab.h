#pragma once
// One slot of the AI car templates the car roster may place in a level, with its in-use mark.
#include "platform/core/Register.h"
#include "platform/core/Template.h"

struct AiPrefab {
    SKY_RECORD(AiPrefab)

    sky::TemplateRef prefab;     // an AI car: its AI driver carries the car's size class
    bool isUsedInLevel = false;  // placed in the current level; set and cleared by the roster
};

#pragma once
// A loaded scene: its root objects in order. Scene order (used by the scene-wide queries) is the depth-first
// order of the roots and their children.
#include <string>
#include <vector>

namespace sky {

class GameObject;

struct Scene {
    std::string name;
    std::string path;     // file under assets/, empty for a scene built in code
    int buildIndex = -1;  // position in the build's scene list, -1 if not from it
    std::vector<GameObject*> roots;
};

}  // namespace sky

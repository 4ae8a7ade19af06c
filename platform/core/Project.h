#pragma once
// The project file (assets/project.json): the tags and layers objects may use and the build's scene list.
#include <string>
#include <vector>

namespace sky {

class Project {
public:
    // Reads assets/project.json; throws DataError on a bad file.
    static void Load(const std::string& relativePath = "project.json");
    static bool loaded();
    static const std::vector<std::string>& scenes();
    // With no project loaded (tests building scenes in code) every tag is accepted.
    static bool IsTag(const std::string& tag);
    // Layer number of a layer name, -1 if there is none.
    static int LayerIndex(const std::string& name);
    static std::string LayerName(int index);
};

}  // namespace sky

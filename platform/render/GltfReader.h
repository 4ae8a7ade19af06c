#pragma once
// Turns a glTF document parsed by tinygltf into a GltfModel: checks every reference and buffer range, reads the
// accessors into engine meshes (mirrored into the engine's frame), the materials and the node tree. Kept apart
// so only this file and its .cpp see tinygltf.
#include <memory>
#include <string>

namespace tinygltf {
class Model;
}  // namespace tinygltf

namespace sky {

class GltfModel;

class GltfReader {
public:
    // Throws a DataError naming `file`, the part ("meshes[2] 'Body' primitive 0") and the fault.
    static void Read(const tinygltf::Model& source, const std::string& file, GltfModel& out);
};

}  // namespace sky

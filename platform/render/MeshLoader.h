#pragma once
// Where meshes named in data come from:
//   "primitives/box" | "primitives/sphere" | "primitives/cylinder" | "primitives/plane" | "primitives/quad"
//       the unit primitives (box 1x1x1, sphere and cylinder of diameter 1, plane 10x10 facing up, quad 1x1);
//   "models/<name>.json"  a low-poly model composed of primitives, each placed and coloured:
//       {"parts": [{"primitive": "box", "size": [x,y,z], "position": [x,y,z], "rotation": [ex,ey,ez],
//                   "color": [r,g,b,a]},
//                  {"primitive": "cylinder", "radius": 0.3, "height": 0.2, "segments": 12, ...},
//                  {"primitive": "sphere", "radius": 0.5, "segments": 12, "rings": 8, ...}]}
//   The model's colours are vertex colours: give its material "vertexColors": true.
//   "models/<name>.gltf" | "models/<name>.glb", with or without "#meshes/<mesh>/<primitive>"
//       a glTF 2.0 model's mesh, or all of its meshes merged (see GltfModel.h).
#include <memory>
#include <string>

#include "platform/core/Json.h"
#include "platform/render/Mesh.h"

namespace sky {

class MeshLoader {
public:
    // Throws std::runtime_error (a DataError for a bad model file) naming the file and the part.
    static std::shared_ptr<Mesh> Load(const std::string& relativePath);
    static std::shared_ptr<Mesh> FromModelJson(const Json& doc, const std::string& nameForErrors);
};

}  // namespace sky

#pragma once
// A glTF 2.0 model file (.gltf with its buffers and pictures beside it, or one .glb) read through tinygltf into
// the engine's meshes and materials, with its node tree. A model is made by a tool or a person (tools/ makes
// the cars) and data refers to it and its parts by name:
//   template "models/cars/Dart.gltf"             the default scene's nodes as an object tree (several root
//                                                 nodes hang under one object named after the file)
//   template "models/cars/Dart.gltf#WheelFL"     the subtree of the node named WheelFL
//   mesh     "models/cars/Dart.gltf"             every mesh of the default scene placed by its nodes, merged
//                                                 into one with the materials' colours baked into the vertex
//                                                 colours (scenery drawn in one call; give it a vertex-colour
//                                                 material)
//   mesh     "models/cars/Dart.gltf#meshes/2"    primitive 0 of mesh 2 ("#meshes/2/1": its primitive 1)
//   material "models/cars/Dart.gltf#materials/0" ("#materials/default" for primitives that name none)
// A node's object gets a MeshRenderer with its mesh's first primitive; further primitives become child
// objects named "<node>.1", "<node>.2"...
//
// The file's frame (right-handed, +y up, the model's front toward +z) is mirrored across x into the engine's
// left-handed one, so the front stays at +z and the model's left side stays on its left. Colours in the file
// are linear, as the format says; they become the engine's gamma-encoded colours. A broken file (bad JSON or
// binary, references out of range, buffers too short, attributes of the wrong type, a node tree with loops, an
// extension the game cannot read) is refused at load with a DataError naming the file, the part and the fault.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Asset.h"
#include "platform/core/Json.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace sky {

struct GltfNode {
    std::string name;           // the node's name in the file ("Node<i>" when it has none)
    int parent = -1;            // index of the parent node, -1 for a root
    std::vector<int> children;  // indices of the child nodes, in file order
    Vec3 position{0, 0, 0};     // local, engine frame
    Quat rotation{1, 0, 0, 0};  // local, engine frame
    Vec3 scale{1, 1, 1};        // local
    int mesh = -1;              // index into meshes, -1 for none
};

class GltfModel final : public Asset {
public:
    // Reads a model file under assets/; throws a DataError on a bad file.
    static std::shared_ptr<GltfModel> LoadAsset(const std::string& relativePath);
    // Reads a model from its bytes (a .glb when they start with "glTF", otherwise the JSON form). Buffers and
    // pictures named by relative uri are read beside `relativePath` under assets/.
    static std::shared_ptr<GltfModel> Parse(const std::string& bytes, const std::string& relativePath);

    // True for "<file>.gltf..." and "<file>.glb..." names, with or without a "#part".
    static bool IsModelName(const std::string& name);
    // The mesh or material a name with "#part" (or a whole-file mesh name) refers to; throws a DataError when
    // the model has no such part.
    static std::shared_ptr<Mesh> LoadMesh(const std::string& name);
    static std::shared_ptr<Material> LoadMaterial(const std::string& name);

    // Index of the node with that name; -1 when none; throws a DataError when several share it.
    int FindNode(const std::string& name) const;
    // The object description (as in a scene file) of a node's subtree, or of the whole default scene.
    Json Describe(int node) const;
    Json DescribeScene() const;
    // Every mesh of the default scene placed by its nodes, colours baked in (see above).
    std::shared_ptr<Mesh> MergedMesh() const;

    std::vector<GltfNode> nodes;                             // every node of the file
    std::vector<int> roots;                                  // the default scene's root nodes
    std::vector<std::vector<std::shared_ptr<Mesh>>> meshes;  // per mesh, one engine mesh per primitive
    std::vector<std::vector<int>> primitiveMaterials;        // per mesh and primitive: material index, -1 default
    std::vector<std::shared_ptr<Material>> materials;        // per material of the file
    std::shared_ptr<Material> defaultMaterial;               // for primitives that name no material

private:
    const std::shared_ptr<Material>& MaterialOf(int mesh, int primitive) const;
    std::string fileName_;  // the name under assets/, for the part names and errors
};

}  // namespace sky

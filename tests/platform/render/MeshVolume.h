#pragma once
// The volume a closed mesh encloses, for tests of generated meshes: positive when its triangles face outward.
#include <glm/glm.hpp>

#include "platform/render/Mesh.h"

namespace sky::test {

inline float Volume(const Mesh& m) {
    float v = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
        v += glm::dot(m.positions[m.indices[i]],
                      glm::cross(m.positions[m.indices[i + 1]], m.positions[m.indices[i + 2]])) /
             6;
    return v;
}

}  // namespace sky::test

#pragma once
// GPU copies of meshes and textures, made when first drawn and made again when their version changes.
// Keyed by the assets' process-unique ids; entries unused for a while are released.
#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>

#include "platform/render/Mesh.h"
#include "platform/render/Texture.h"

namespace sky::gl {

struct GlMesh {
    GLuint vao = 0, vbo = 0, ibo = 0;
    GLsizei indexCount = 0;
    GLsizei shadowFirstIndex = 0;  // where the shadow pass's copy of the indices starts (see GlResources.cpp)
    uint32_t version = 0;
    int64_t lastUsed = 0;
};

struct GlTexture {
    GLuint id = 0;
    uint32_t version = 0;
    bool mipmapped = false;
    int64_t lastUsed = 0;
};

// Per-instance data of a mesh draw, read by the mesh programs from attribute locations 4..10.
struct GlInstance {
    float model[16];        // local to world, column-major
    float normalMatrix[9];  // inverse transpose of the model's 3x3, column-major
};

class GlResources {
public:
    // instanceBuffer: the buffer the mesh vertex arrays read per-instance data from (GlInstance records).
    // anisotropy: the most texels a mipmapped texture blends along a slanted view (1: plain trilinear).
    explicit GlResources(GLuint instanceBuffer = 0, float anisotropy = 1)
        : instanceBuffer_(instanceBuffer), anisotropy_(anisotropy) {}
    ~GlResources();
    GlResources(const GlResources&) = delete;
    GlResources& operator=(const GlResources&) = delete;

    const GlMesh& Mesh(const sky::Mesh& mesh);
    // The texture's GPU copy, uploaded if it has none or an old one. `mipmaps`: the caller samples it with the
    // texture's own (trilinear) filter, as the 3D scene does, so its mipmaps are made if they are not yet; the
    // UI and particles sample the picture itself through their samplers and never pay for them.
    GLuint Texture(const sky::Texture& texture, bool mipmaps = true);
    // Called once per frame: frees what has not been drawn for a few seconds.
    void EndFrame();

    int64_t frame() const { return frame_; }
    // Points a mesh's per-instance attributes at the record `first` of the instance buffer.
    void PointInstances(size_t first) const;

private:
    void Mipmap(GlTexture& t) const;  // with t bound afterwards

    std::unordered_map<uint64_t, GlMesh> meshes_;
    std::unordered_map<uint64_t, GlTexture> textures_;
    int64_t frame_ = 0;
    GLuint instanceBuffer_ = 0;
    float anisotropy_ = 1;
};

}  // namespace sky::gl

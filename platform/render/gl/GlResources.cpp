#include "platform/render/gl/GlResources.h"

#include "platform/core/Log.h"

#include <array>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace sky::gl {

namespace {
// Interleaved vertex as the surface shaders read it.
struct PackedVertex {
    float position[3];
    float normal[3];
    float uv[2];
    uint8_t color[4];
};
// 12 + 12 + 8 + 4 bytes without padding.
static_assert(sizeof(PackedVertex) == 36);

// Vertices alike in every attribute become one, the indices following: flat-shaded models (the cars) repeat
// each corner per triangle, and a software rasterizer shades a vertex again for each copy, where its cache
// of the last vertices shaded finds one index once. The picture stays the same: each copy shaded alike.
void Weld(std::vector<PackedVertex>& vertices, const std::vector<uint32_t>& in, std::vector<uint32_t>& out) {
    struct Hash {
        size_t operator()(const PackedVertex& v) const {
            return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(&v), sizeof v));
        }
    };
    struct Same {
        bool operator()(const PackedVertex& a, const PackedVertex& b) const {
            return std::memcmp(&a, &b, sizeof a) == 0;
        }
    };
    std::unordered_map<PackedVertex, uint32_t, Hash, Same> first;
    first.reserve(vertices.size());  // no rehash while a level's road is welded
    std::vector<uint32_t> remap(vertices.size());
    std::vector<PackedVertex> kept;
    kept.reserve(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const auto [it, added] = first.try_emplace(vertices[i], uint32_t(kept.size()));
        if (added) kept.push_back(vertices[i]);
        remap[i] = it->second;
    }
    out.resize(in.size());
    for (size_t i = 0; i < in.size(); ++i)
        out[i] = remap[in[i]];
    vertices = std::move(kept);
}

// The same triangles for the shadow pass, which reads positions alone: each index goes to the first vertex
// at its corner's position, so the corners that flat shading splits (by normal, colour or uv) are shaded once
// there rather than once per face around them.
std::vector<uint32_t> ShadowIndices(const std::vector<PackedVertex>& vertices, const std::vector<uint32_t>& indices) {
    struct Hash {
        size_t operator()(const std::array<float, 3>& p) const {
            return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(p.data()), sizeof p));
        }
    };
    std::unordered_map<std::array<float, 3>, uint32_t, Hash> first;
    first.reserve(vertices.size());
    std::vector<uint32_t> remap(vertices.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        const std::array<float, 3> p{vertices[i].position[0], vertices[i].position[1], vertices[i].position[2]};
        remap[i] = first.try_emplace(p, uint32_t(i)).first->second;
    }
    std::vector<uint32_t> out(indices.size());
    for (size_t i = 0; i < indices.size(); ++i)
        out[i] = remap[indices[i]];
    return out;
}

uint8_t ToByte(float v) { return uint8_t(v <= 0 ? 0 : v >= 1 ? 255 : std::lround(v * 255.0f)); }

// Counted in EndFrame calls. As EndFrame looks only every 120 frames, an entry goes between 601
// and 720 frames after its last use.
constexpr int64_t kUnusedFramesBeforeRelease = 600;
}  // namespace

GlResources::~GlResources() {
    for (auto& [id, m] : meshes_) {
        glDeleteVertexArrays(1, &m.vao);
        glDeleteBuffers(1, &m.vbo);
        glDeleteBuffers(1, &m.ibo);
    }
    for (auto& [id, t] : textures_)
        glDeleteTextures(1, &t.id);
}

const GlMesh& GlResources::Mesh(const sky::Mesh& mesh) {
    GlMesh& m = meshes_[mesh.id()];
    m.lastUsed = frame_;
    if (m.vao && m.version == mesh.version()) return m;
    if (!m.vao) {
        glGenVertexArrays(1, &m.vao);
        glGenBuffers(1, &m.vbo);
        glGenBuffers(1, &m.ibo);
    }
    std::vector<PackedVertex> vertices(mesh.positions.size());
    for (size_t i = 0; i < vertices.size(); ++i) {
        PackedVertex& v = vertices[i];
        std::memcpy(v.position, &mesh.positions[i].x, sizeof v.position);
        const Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : kUp;
        std::memcpy(v.normal, &n.x, sizeof v.normal);
        const Vec2 uv = i < mesh.uvs.size() ? mesh.uvs[i] : Vec2(0);
        std::memcpy(v.uv, &uv.x, sizeof v.uv);
        const Color c = i < mesh.colors.size() ? mesh.colors[i] : Color{};
        v.color[0] = ToByte(c.r);
        v.color[1] = ToByte(c.g);
        v.color[2] = ToByte(c.b);
        v.color[3] = ToByte(c.a);
    }
    // An index past the vertices would make the GPU read outside the buffer: such a mesh is not drawn.
    bool valid = true;
    for (uint32_t i : mesh.indices)
        valid = valid && i < mesh.positions.size();
    if (!valid) Log::Error("mesh " + mesh.assetPath + " has indices past its vertices; it is not drawn");
    std::vector<uint32_t> indices;
    if (valid) Weld(vertices, mesh.indices, indices);
    // The shadow pass's copy follows the surfaces' indices in the same buffer, triangle for triangle, so a
    // chunk's range is found in both at the same offset.
    const std::vector<uint32_t> shadow = ShadowIndices(vertices, indices);
    m.shadowFirstIndex = GLsizei(indices.size());
    indices.insert(indices.end(), shadow.begin(), shadow.end());
    glBindVertexArray(m.vao);
    glBindBuffer(GL_ARRAY_BUFFER, m.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(PackedVertex)), vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_STATIC_DRAW);
    const GLsizei stride = sizeof(PackedVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(PackedVertex, uv)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(PackedVertex, color)));
    for (GLuint loc = 4; loc <= 10; ++loc) {
        glEnableVertexAttribArray(loc);
        glVertexAttribDivisor(loc, 1);
    }
    PointInstances(0);
    glBindVertexArray(0);
    m.indexCount = valid ? GLsizei(mesh.indices.size() / 3 * 3) : 0;
    m.version = mesh.version();
    return m;
}

GLuint GlResources::Texture(const sky::Texture& texture, bool mipmaps) {
    GlTexture& t = textures_[texture.id()];
    t.lastUsed = frame_;
    const bool wantMipmaps = mipmaps && texture.filter == sky::Texture::Filter::Trilinear;
    if (t.id && t.version == texture.version()) {
        if (wantMipmaps && !t.mipmapped) Mipmap(t);
        return t.id;
    }
    if (!t.id) glGenTextures(1, &t.id);
    glBindTexture(GL_TEXTURE_2D, t.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool coverage = texture.format() == sky::Texture::Format::Coverage8;
    glTexImage2D(GL_TEXTURE_2D, 0, coverage ? GL_R8 : GL_RGBA8, texture.width(), texture.height(), 0,
                 coverage ? GL_RED : GL_RGBA, GL_UNSIGNED_BYTE, texture.pixels().data());
    // Coverage samples as white at that alpha, as the RGBA picture it stands for would (a texture keeps its
    // format for its lifetime).
    if (coverage) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    }
    // The GPU holds the picture now; a file's picture lets its CPU copy go (a re-upload decodes the file again).
    texture.ReleasePixels();
    // The texture's own sampling for the 3D scene; UI and particle passes bind sampler objects over it. Until
    // its mipmaps are made it samples the picture itself (a trilinear filter without them would be incomplete).
    const GLint filter = texture.filter == sky::Texture::Filter::Point ? GL_NEAREST : GL_LINEAR;
    const GLint wrap = texture.wrap == sky::Texture::Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    t.mipmapped = false;
    if (wantMipmaps) Mipmap(t);
    t.version = texture.version();
    return t.id;
}

void GlResources::Mipmap(GlTexture& t) const {
    glBindTexture(GL_TEXTURE_2D, t.id);
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    // Roads and ground are seen at grazing angles: anisotropic filtering keeps them sharp into the distance.
    if (anisotropy_ > 1 && epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic"))
        glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, anisotropy_);
    t.mipmapped = true;
}

void GlResources::PointInstances(size_t first) const {
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const GLsizei stride = sizeof(GlInstance);
    const size_t base = first * sizeof(GlInstance);
    for (GLuint c = 0; c < 4; ++c)
        glVertexAttribPointer(
            4 + c, 4, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<void*>(base + offsetof(GlInstance, model) + size_t(c) * 4 * sizeof(float)));
    for (GLuint c = 0; c < 3; ++c)
        glVertexAttribPointer(
            8 + c, 3, GL_FLOAT, GL_FALSE, stride,
            reinterpret_cast<void*>(base + offsetof(GlInstance, normalMatrix) + size_t(c) * 3 * sizeof(float)));
}

void GlResources::EndFrame() {
    ++frame_;
    if (frame_ % 120 != 0) return;
    for (auto it = meshes_.begin(); it != meshes_.end();) {
        if (frame_ - it->second.lastUsed > kUnusedFramesBeforeRelease) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ibo);
            // erase returns the next entry, so the loop advances by hand only when it keeps one.
            it = meshes_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (frame_ - it->second.lastUsed > kUnusedFramesBeforeRelease) {
            glDeleteTextures(1, &it->second.id);
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace sky::gl

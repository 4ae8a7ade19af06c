#include "platform/render/Primitives.h"

#include <cmath>
#include <functional>
#include <iterator>
#include <stdexcept>

namespace sky {

namespace {
constexpr float kPi = 3.14159265358979f;

void Finish(Mesh& m) {
    if (m.colors.size() != m.positions.size()) m.colors.assign(m.positions.size(), Color{});
    m.RecalculateBounds();
    m.MarkChanged();
}
}  // namespace

void Primitives::AddQuad(Mesh& m, const Vec3& c, const Vec3& u, const Vec3& v) {
    const uint32_t base = uint32_t(m.positions.size());
    const Vec3 n = glm::normalize(glm::cross(u, v));
    const Vec3 corners[4] = {c - u - v, c + u - v, c + u + v, c - u + v};
    const Vec2 uv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        m.positions.push_back(corners[i]);
        m.normals.push_back(n);
        m.uvs.push_back(uv[i]);
        m.colors.push_back(Color{});
    }
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u})
        m.indices.push_back(base + i);
}

std::shared_ptr<Mesh> Primitives::Box(const Vec3& size) {
    auto m = std::make_shared<Mesh>();
    const Vec3 h = size * 0.5f;
    const Vec3 x{h.x, 0, 0}, y{0, h.y, 0}, z{0, 0, h.z};
    AddQuad(*m, y, z, x);   // top (+y): cross(z, x) = +y
    AddQuad(*m, -y, x, z);  // bottom
    AddQuad(*m, x, y, z);   // right (+x): cross(y, z) = +x
    AddQuad(*m, -x, z, y);  // left
    AddQuad(*m, z, x, y);   // front (+z): cross(x, y) = +z
    AddQuad(*m, -z, y, x);  // back
    Finish(*m);
    return m;
}

std::shared_ptr<Mesh> Primitives::Sphere(float radius, int segments, int rings) {
    if (segments < 3 || rings < 2) throw std::invalid_argument("a sphere needs at least 3 segments and 2 rings");
    auto m = std::make_shared<Mesh>();
    for (int r = 0; r <= rings; ++r) {
        const float v = float(r) / float(rings);
        const float polar = v * kPi;  // 0 at the top
        for (int s = 0; s <= segments; ++s) {
            const float u = float(s) / float(segments);
            const float az = u * 2 * kPi;
            const Vec3 n{std::sin(polar) * std::sin(az), std::cos(polar), std::sin(polar) * std::cos(az)};
            m->positions.push_back(n * radius);
            m->normals.push_back(n);
            m->uvs.push_back({u, 1 - v});
        }
    }
    const uint32_t stride = uint32_t(segments + 1);
    for (uint32_t r = 0; r < uint32_t(rings); ++r)
        for (uint32_t s = 0; s < uint32_t(segments); ++s) {
            const uint32_t a = r * stride + s, b = a + 1, c = a + stride, d = c + 1;
            // a is above c; moving along s turns from +z toward +x.
            if (r != 0) m->indices.insert(m->indices.end(), {a, c, b});
            if (r != uint32_t(rings) - 1) m->indices.insert(m->indices.end(), {b, c, d});
        }
    Finish(*m);
    return m;
}

namespace {

// A round outline of n segments falls short of the circle by (1 - cos(pi / n)) of its radius: 0.7 px on a
// span of 160 px with 24 segments, of 73 px with 16, of 41 px with 12 and of 18 px with 8. Each coarser
// stand-in takes over below the span where the finer one before it errs by that much.
constexpr int kRoundSegments[] = {24, 16, 12, 8};
constexpr float kRoundBelowPixels[] = {73, 41, 18};

std::shared_ptr<Mesh> WithCoarser(const std::function<std::shared_ptr<Mesh>(int)>& make) {
    auto full = make(kRoundSegments[0]);
    Mesh* m = full.get();
    for (size_t i = 1; i < std::size(kRoundSegments); ++i) {
        m->coarser = make(kRoundSegments[i]);
        m->coarserBelowPixels = kRoundBelowPixels[i - 1];
        m = m->coarser.get();
    }
    return full;
}

}  // namespace

std::shared_ptr<Mesh> Primitives::SphereWithCoarser() {
    // Rings two thirds of the segments: 720, 288, 168 and 64 triangles.
    return WithCoarser([](int segments) { return Sphere(0.5f, segments, segments * 2 / 3); });
}

std::shared_ptr<Mesh> Primitives::CylinderWithCoarser() {
    return WithCoarser([](int segments) { return Cylinder(0.5f, 1, segments); });
}

std::shared_ptr<Mesh> Primitives::Cylinder(float radius, float height, int segments) {
    if (segments < 3) throw std::invalid_argument("a cylinder needs at least 3 segments");
    auto m = std::make_shared<Mesh>();
    const float h = height * 0.5f;
    for (int s = 0; s <= segments; ++s) {
        const float u = float(s) / float(segments);
        const float az = u * 2 * kPi;
        const Vec3 n{std::sin(az), 0, std::cos(az)};
        for (float y : {-h, h}) {
            m->positions.push_back(n * radius + Vec3(0, y, 0));
            m->normals.push_back(n);
            m->uvs.push_back({u, y > 0 ? 1.0f : 0.0f});
        }
    }
    for (uint32_t s = 0; s < uint32_t(segments); ++s) {
        const uint32_t a = s * 2, b = a + 1, c = a + 2, d = a + 3;  // a bottom, b top; c, d the next column
        m->indices.insert(m->indices.end(), {a, d, b, a, c, d});
    }
    for (float side : {-1.0f, 1.0f}) {
        const uint32_t centre = uint32_t(m->positions.size());
        const Vec3 n{0, side, 0};
        m->positions.push_back(n * h);
        m->normals.push_back(n);
        m->uvs.push_back({0.5f, 0.5f});
        for (int s = 0; s <= segments; ++s) {
            const float az = float(s) / float(segments) * 2 * kPi;
            m->positions.push_back({std::sin(az) * radius, side * h, std::cos(az) * radius});
            m->normals.push_back(n);
            m->uvs.push_back({0.5f + 0.5f * std::sin(az), 0.5f + 0.5f * std::cos(az)});
        }
        for (uint32_t s = 0; s < uint32_t(segments); ++s) {
            const uint32_t a = centre + 1 + s, b = a + 1;
            if (side > 0) m->indices.insert(m->indices.end(), {centre, a, b});
            else m->indices.insert(m->indices.end(), {centre, b, a});
        }
    }
    Finish(*m);
    return m;
}

std::shared_ptr<Mesh> Primitives::Plane(const Vec2& size, int cellsX, int cellsZ) {
    if (cellsX < 1 || cellsZ < 1) throw std::invalid_argument("a plane needs at least one cell each way");
    auto m = std::make_shared<Mesh>();
    for (int iz = 0; iz <= cellsZ; ++iz)
        for (int ix = 0; ix <= cellsX; ++ix) {
            const float u = float(ix) / float(cellsX), v = float(iz) / float(cellsZ);
            m->positions.push_back({(u - 0.5f) * size.x, 0, (v - 0.5f) * size.y});
            m->normals.push_back({0, 1, 0});
            m->uvs.push_back({u, v});
        }
    const uint32_t stride = uint32_t(cellsX + 1);
    for (uint32_t iz = 0; iz < uint32_t(cellsZ); ++iz)
        for (uint32_t ix = 0; ix < uint32_t(cellsX); ++ix) {
            const uint32_t a = iz * stride + ix, b = a + 1, c = a + stride, d = c + 1;
            m->indices.insert(m->indices.end(), {a, c, d, a, d, b});  // cross(+z, +x) = +y
        }
    Finish(*m);
    return m;
}

std::shared_ptr<Mesh> Primitives::Quad(const Vec2& size) {
    auto m = std::make_shared<Mesh>();
    AddQuad(*m, {0, 0, 0}, {0, size.y * 0.5f, 0}, {size.x * 0.5f, 0, 0});  // cross(y, x) = -z
    // AddQuad's uvs follow (u, v) = (y, x) here; turn them so u runs along x and v along y.
    for (auto& uv : m->uvs)
        uv = {uv.y, uv.x};
    Finish(*m);
    return m;
}

std::shared_ptr<Mesh> Primitives::Extrude(const std::vector<Vec3>& path, const std::vector<Vec2>& profile,
                                          const ExtrudeOptions& options) {
    if (path.size() < 2 || profile.size() < 2)
        throw std::invalid_argument("an extrusion needs at least two path points and two profile points");
    auto m = std::make_shared<Mesh>();
    const size_t n = path.size();
    const size_t rings = options.closed ? n + 1 : n;

    std::vector<float> across(profile.size(), 0);
    for (size_t j = 1; j < profile.size(); ++j)
        across[j] = across[j - 1] + glm::length(profile[j] - profile[j - 1]);
    const float acrossTotal = across.back() > 0 ? across.back() : 1;

    float along = 0;
    for (size_t i = 0; i < rings; ++i) {
        const size_t k = i % n;
        const Vec3 prev = (k > 0 || options.closed) ? path[(k + n - 1) % n] : path[k];
        const Vec3 next = (k + 1 < n || options.closed) ? path[(k + 1) % n] : path[k];
        Vec3 tangent = next - prev;
        tangent.y = 0;  // roads bank with the profile, not with their slope
        if (glm::length(tangent) < 1e-6f) tangent = kForward;
        tangent = glm::normalize(tangent);
        const Vec3 side = glm::normalize(glm::cross(kUp, tangent));  // to the right of the path
        if (i > 0) along += glm::length(path[k] - path[(k + n - 1) % n]);
        for (size_t j = 0; j < profile.size(); ++j) {
            m->positions.push_back(path[k] + side * profile[j].x + kUp * profile[j].y);
            const float u = options.uvAcrossByLength ? across[j] : across[j] / acrossTotal;
            m->uvs.push_back({u, along / options.uvLength});
        }
    }
    const uint32_t stride = uint32_t(profile.size());
    for (uint32_t i = 0; i + 1 < uint32_t(rings); ++i)
        for (uint32_t j = 0; j + 1 < stride; ++j) {
            const uint32_t a = i * stride + j, b = a + 1, d = a + stride, c = d + 1;
            m->indices.insert(m->indices.end(), {a, c, b, a, d, c});
        }
    m->RecalculateNormals();
    Finish(*m);
    return m;
}

}  // namespace sky

#include "platform/render/Primitives.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <stdexcept>

namespace sky {

namespace {
constexpr float kPi = 3.14159265358979f;

// Fills in default colours for builders that push none; AddQuad has already pushed one per vertex.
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
        // The last column repeats the first position with u = 1, so the texture does not run
        // backwards across the seam. 24 segments and 16 rings make 25 x 17 = 425 vertices.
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
            // The row at a pole collapses to one point, so the triangle with two corners there is
            // left out.
            if (r != uint32_t(rings) - 1) m->indices.insert(m->indices.end(), {b, c, d});
        }
    Finish(*m);
    return m;
}

std::shared_ptr<Mesh> Primitives::Geosphere(float radius, int frequency) {
    if (frequency < 1) throw std::invalid_argument("a geodesic sphere needs a frequency of at least 1");
    // The icosahedron, turned so that one corner is the top pole.
    const float t = (1 + std::sqrt(5.0f)) / 2;
    Vec3 corners[12] = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                        {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
    const Quat toPole = glm::rotation(glm::normalize(corners[1]), kUp);
    for (Vec3& c : corners)
        c = toPole * glm::normalize(c);
    static constexpr uint32_t kFaces[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                               {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                               {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                               {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
    auto m = std::make_shared<Mesh>();
    // Points on the faces' shared edges are made once: keyed by their barycentric position over the corners.
    std::map<std::array<uint32_t, 6>, uint32_t> made;
    const uint32_t n = uint32_t(frequency);
    constexpr uint32_t kNoCorner = 12;
    auto point = [&](const uint32_t(&face)[3], uint32_t i, uint32_t j) {
        const uint32_t weights[3] = {i, j, n - i - j};
        std::array<uint32_t, 6> key{};  // (corner, weight) pairs of the non-zero weights, by corner
        std::array<std::pair<uint32_t, uint32_t>, 3> parts{};
        for (int k = 0; k < 3; ++k)
            parts[size_t(k)] = {weights[k] ? face[k] : kNoCorner, weights[k]};
        std::sort(parts.begin(), parts.end());
        for (size_t k = 0; k < 3; ++k)
            key[2 * k] = parts[k].first, key[2 * k + 1] = parts[k].second;
        const auto [it, added] = made.try_emplace(key, uint32_t(m->positions.size()));
        if (added) {
            const Vec3 p = glm::normalize(float(i) * corners[face[0]] + float(j) * corners[face[1]] +
                                          float(n - i - j) * corners[face[2]]);
            m->positions.push_back(p * radius);
            m->normals.push_back(p);
            // As the latitude-longitude sphere maps them: u round from +z toward +x, v up from the bottom pole.
            const float u = std::atan2(p.x, p.z) / (2 * kPi);
            m->uvs.push_back({u < 0 ? u + 1 : u, 1 - std::acos(std::clamp(p.y, -1.0f, 1.0f)) / kPi});
        }
        return it->second;
    };
    auto triangle = [&m](uint32_t a, uint32_t b, uint32_t c) {
        const Vec3 &pa = m->positions[a], &pb = m->positions[b], &pc = m->positions[c];
        if (glm::dot(glm::cross(pb - pa, pc - pa), pa + pb + pc) < 0) std::swap(b, c);  // front faces outward
        m->indices.insert(m->indices.end(), {a, b, c});
    };
    for (const auto& face : kFaces)
        for (uint32_t i = 0; i < n; ++i)
            for (uint32_t j = 0; i + j < n; ++j) {
                triangle(point(face, i, j), point(face, i + 1, j), point(face, i, j + 1));
                if (i + j + 1 < n) triangle(point(face, i + 1, j), point(face, i + 1, j + 1), point(face, i, j + 1));
            }
    // A triangle across the seam where u wraps from 1 to 0 takes copies of its low-u corners at u + 1, so a
    // texture runs on across it instead of back through the whole picture.
    const size_t shared = m->positions.size();
    std::map<uint32_t, uint32_t> beyondSeam;
    for (size_t k = 0; k < m->indices.size(); k += 3) {
        float lo = 1, hi = 0;
        for (size_t c = 0; c < 3; ++c) {
            const float u = m->uvs[m->indices[k + c]].x;
            lo = std::min(lo, u), hi = std::max(hi, u);
        }
        if (hi - lo <= 0.5f) continue;
        for (size_t c = 0; c < 3; ++c) {
            const uint32_t v = m->indices[k + c];
            if (v >= shared || m->uvs[v].x >= 0.5f) continue;
            const auto [it, added] = beyondSeam.try_emplace(v, uint32_t(m->positions.size()));
            if (added) {
                m->positions.push_back(m->positions[v]);
                m->normals.push_back(m->normals[v]);
                m->uvs.push_back({m->uvs[v].x + 1, m->uvs[v].y});
            }
            m->indices[k + c] = it->second;
        }
    }
    Finish(*m);
    return m;
}

float Primitives::RoundnessError(const Mesh& m) {
    float error = 0, radius = 0;
    for (const Vec3& p : m.positions)
        radius = std::max(radius, glm::length(p));
    for (size_t k = 0; k + 2 < m.indices.size(); k += 3) {
        const Vec3 &a = m.positions[m.indices[k]], &b = m.positions[m.indices[k + 1]],
                   &c = m.positions[m.indices[k + 2]];
        const Vec3 n = glm::cross(b - a, c - a);
        if (glm::length(n) < 1e-12f) continue;
        error = std::max(error, radius - std::abs(glm::dot(glm::normalize(n), a)));
    }
    return radius > 0 ? error / radius : 0;
}

namespace {

// A round outline of n segments with its corners on the circle falls short of it by (1 - cos(pi / n)) of its
// radius. A coarser stand-in's corners stand outside the circle as far as its sides' middles fall inside, so it
// strays half as far, and it takes over below the span at which that is 0.7 px.
constexpr int kRoundSegments[] = {24, 16, 12, 8, 6, 4};
constexpr float kRoundPixels = 0.7f;

// A round mesh of `segments[0]` segments with its coarser stand-ins of the others, each made by
// `make(radius, segments)`.
template <size_t N, class Make>
std::shared_ptr<Mesh> WithCoarserRings(const int (&segments)[N], Make make) {
    auto full = make(0.5f, segments[0]);
    Mesh* m = full.get();
    for (size_t i = 1; i < N; ++i) {
        // Corners at radius s, sides' middles at s * (1 - inside): s - 1 = 1 - s * (1 - inside).
        const float inside = 1 - std::cos(kPi / float(segments[i])), outward = 2 / (2 - inside);
        m->coarser = make(0.5f * outward, segments[i]);
        m->coarserBelowPixels = 2 * kRoundPixels / (outward - 1);
        m = m->coarser.get();
    }
    return full;
}

// Each of an upright round mesh's stand-ins with its halves.
std::shared_ptr<Mesh> WithUprightHalves(std::shared_ptr<Mesh> full) {
    for (Mesh* m = full.get(); m; m = m->coarser.get())
        Primitives::MakeUprightHalves(*m);
    return full;
}

// The default sphere's outline: the first disc keeps its corners on the circle, and at 48 of them strays 0.7 px
// only past 650 px.
constexpr int kOutlineSegments[] = {48, 32, 24, 16, 12, 8, 6};

}  // namespace

std::shared_ptr<Mesh> Primitives::SphereWithCoarser() {
    // Geodesic spheres spread their triangles evenly, where a latitude-longitude sphere crowds them at the
    // poles: for the same roundness they need about a third fewer. Each coarser one takes over below the
    // span on screen at which its surface, seen from any side, stays within a pixel of the true sphere's.
    // With its corners on the sphere a stand-in's faces fall inside by the whole error; pushed out until its
    // corners stand as far outside as its faces' middles fall inside, it strays half as far, so each one
    // takes over at about twice the span (its outline also keeps the sphere's area on screen).
    constexpr int kFrequencies[] = {5, 4, 3, 2, 1};  // 500, 320, 180, 80 and 20 triangles
    auto full = Geosphere(0.5f, kFrequencies[0]);
    Mesh* m = full.get();
    for (size_t i = 1; i < std::size(kFrequencies); ++i) {
        m->coarser = Geosphere(0.5f, kFrequencies[i]);
        // Corners at radius s, faces at s * (1 - inside): s - 1 = 1 - s * (1 - inside).
        const float inside = RoundnessError(*m->coarser), outward = 2 / (2 - inside);
        for (Vec3& p : m->coarser->positions)
            p *= outward;
        Finish(*m->coarser);
        m->coarserBelowPixels = 2 / (outward - 1);
        m = m->coarser.get();
    }
    for (m = full.get(); m; m = m->coarser.get())
        m->frontHalf = FrontHalf(*m);
    full->outline = DiscWithCoarser();
    return full;
}

namespace {

// The faces of `round` whose (unnormalised) normals `keep` accepts, with the corners they use.
template <class Keep>
std::shared_ptr<Mesh> FacesOf(const Mesh& round, Keep keep) {
    auto half = std::make_shared<Mesh>();
    std::vector<uint32_t> kept(round.positions.size(), UINT32_MAX);
    for (size_t k = 0; k + 2 < round.indices.size(); k += 3) {
        const uint32_t* corner = &round.indices[k];
        const Vec3 n = glm::cross(round.positions[corner[1]] - round.positions[corner[0]],
                                  round.positions[corner[2]] - round.positions[corner[0]]);
        if (!keep(n)) continue;
        for (int c = 0; c < 3; ++c) {
            uint32_t& at = kept[corner[c]];
            if (at == UINT32_MAX) {
                at = uint32_t(half->positions.size());
                half->positions.push_back(round.positions[corner[c]]);
                if (corner[c] < round.normals.size()) half->normals.push_back(round.normals[corner[c]]);
                if (corner[c] < round.uvs.size()) half->uvs.push_back(round.uvs[corner[c]]);
                if (corner[c] < round.colors.size()) half->colors.push_back(round.colors[corner[c]]);
            }
            half->indices.push_back(at);
        }
    }
    Finish(*half);
    return half;
}

}  // namespace

std::shared_ptr<Mesh> Primitives::FrontHalf(const Mesh& round) {
    // A face edge-on to +y is never front-facing from that side either; kept for rounding's sake.
    return FacesOf(round, [](const Vec3& n) { return n.y >= -1e-4f * glm::length(n); });
}

void Primitives::MakeUprightHalves(Mesh& upright) {
    // The sides leaning toward +z (or edge-on, for rounding's sake), and the cap the eye is beyond, if any.
    auto side = [](const Vec3& n) { return std::abs(n.y) < 1e-4f * glm::length(n) && n.z >= -1e-4f * glm::length(n); };
    upright.uprightHalves[0] = FacesOf(upright, [&](const Vec3& n) { return side(n) || n.y < 0; });
    upright.uprightHalves[1] = FacesOf(upright, side);
    upright.uprightHalves[2] = FacesOf(upright, [&](const Vec3& n) { return side(n) || n.y > 0; });
}

std::shared_ptr<Mesh> Primitives::CylinderWithCoarser() {
    return WithUprightHalves(
        WithCoarserRings(kRoundSegments, [](float radius, int segments) { return Cylinder(radius, 1, segments); }));
}

std::shared_ptr<Mesh> Primitives::TubeWithCoarser() {
    return WithUprightHalves(WithCoarserRings(
        kRoundSegments, [](float radius, int segments) { return Cylinder(radius, 1, segments, false); }));
}

std::shared_ptr<Mesh> Primitives::DiscWithCoarser() {
    return WithCoarserRings(kOutlineSegments, [](float radius, int segments) { return Disc(radius, segments); });
}

std::shared_ptr<Mesh> Primitives::Disc(float radius, int segments) {
    if (segments < 3) throw std::invalid_argument("a disc needs at least 3 segments");
    auto m = std::make_shared<Mesh>();
    for (int s = 0; s < segments; ++s) {
        const float az = float(s) / float(segments) * 2 * kPi;
        m->positions.push_back({std::sin(az) * radius, 0, std::cos(az) * radius});
        m->normals.push_back(kUp);
        m->uvs.push_back({0.5f + 0.5f * std::sin(az), 0.5f + 0.5f * std::cos(az)});
    }
    for (uint32_t s = 1; s + 1 < uint32_t(segments); ++s)
        m->indices.insert(m->indices.end(), {0, s, s + 1});
    Finish(*m);
    return m;
}

std::shared_ptr<Mesh> Primitives::Cylinder(float radius, float height, int segments, bool caps) {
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
    // Each cap a fan from its first corner: two triangles fewer than from a centre, the same flat face (its
    // uvs follow the position, so they interpolate alike).
    for (float side : {-1.0f, 1.0f}) {
        if (!caps) break;
        const uint32_t first = uint32_t(m->positions.size());
        const Vec3 n{0, side, 0};
        for (int s = 0; s < segments; ++s) {
            const float az = float(s) / float(segments) * 2 * kPi;
            m->positions.push_back({std::sin(az) * radius, side * h, std::cos(az) * radius});
            m->normals.push_back(n);
            m->uvs.push_back({0.5f + 0.5f * std::sin(az), 0.5f + 0.5f * std::cos(az)});
        }
        for (uint32_t s = 1; s + 1 < uint32_t(segments); ++s) {
            const uint32_t a = first + s, b = a + 1;
            if (side > 0) m->indices.insert(m->indices.end(), {first, a, b});
            else m->indices.insert(m->indices.end(), {first, b, a});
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

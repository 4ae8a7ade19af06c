// Procedural meshes and model files: faces point outward, bounds hold the vertices, parts are placed.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <map>
#include <string>

#include "platform/core/Asset.h"
#include "platform/core/DataError.h"
#include "platform/render/MeshLoader.h"
#include "platform/render/Primitives.h"
#include "tests/platform/render/MeshVolume.h"

namespace sky::test {
namespace {

// Every triangle's front (cross(b - a, c - a)) must face away from `inside`.
void ExpectOutward(const Mesh& m, const Vec3& inside, const char* what) {
    ASSERT_EQ(m.indices.size() % 3, 0u) << what;
    ASSERT_EQ(m.normals.size(), m.positions.size()) << what;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
        const Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        const Vec3 n = glm::cross(b - a, c - a);
        if (glm::length(n) < 1e-9f) continue;  // a sliver at a sphere's pole
        const Vec3 centroid = (a + b + c) / 3.0f;
        ASSERT_GT(glm::dot(n, centroid - inside), 0) << what << " triangle " << i / 3;
        // Stored normals agree with the winding.
        ASSERT_GT(glm::dot(m.normals[m.indices[i]], n), -1e-6f) << what << " triangle " << i / 3;
    }
    for (const Vec3& p : m.positions)
        ASSERT_TRUE(m.bounds().Contains(p)) << what;
}

TEST(MeshTest, PrimitivesFaceOutwardWithTightBounds) {
    ExpectOutward(*Primitives::Box({2, 4, 6}), {0, 0, 0}, "box");
    ExpectOutward(*Primitives::Sphere(1.5f, 12, 8), {0, 0, 0}, "sphere");
    ExpectOutward(*Primitives::Cylinder(0.5f, 2, 10), {0, 0, 0}, "cylinder");
    ExpectOutward(*Primitives::Plane({4, 4}, 3, 2), {0, -1, 0}, "plane");
    ExpectOutward(*Primitives::Quad({2, 1}), {0, 0, 1}, "quad");
    const auto box = Primitives::Box({2, 4, 6});
    EXPECT_EQ(box->bounds().extents, Vec3(1, 2, 3));
    EXPECT_EQ(box->triangleCount(), 12);
}

// A geodesic sphere is a closed surface on the sphere: faces outward, every edge (by position: the seam's
// corners are doubled) between exactly two triangles, rounder with each frequency, and its uvs run on across
// the seam; the default sphere's stand-ins each take over where they stay within a pixel.
TEST(MeshTest, GeodesicSpheresAreClosedRoundAndTextureAcrossTheSeam) {
    float lastError = 1;
    for (int frequency : {1, 2, 3, 5}) {
        const auto m = Primitives::Geosphere(2, frequency);
        const std::string what = "frequency " + std::to_string(frequency);
        ExpectOutward(*m, {0, 0, 0}, what.c_str());
        EXPECT_EQ(m->triangleCount(), 20 * frequency * frequency) << what;
        auto key = [](const Vec3& p) {
            return std::array<long, 3>{std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)};
        };
        std::map<std::pair<std::array<long, 3>, std::array<long, 3>>, int> edges;
        for (size_t i = 0; i < m->indices.size(); i += 3)
            for (size_t k = 0; k < 3; ++k) {
                auto a = key(m->positions[m->indices[i + k]]), b = key(m->positions[m->indices[i + (k + 1) % 3]]);
                ++edges[std::minmax(a, b)];
            }
        for (const auto& [edge, count] : edges)
            ASSERT_EQ(count, 2) << what;
        for (size_t i = 0; i < m->positions.size(); ++i) {
            ASSERT_NEAR(glm::length(m->positions[i]), 2, 1e-5f) << what;
            ASSERT_NEAR(glm::dot(m->normals[i], m->positions[i]), 2, 1e-5f) << what;
        }
        for (size_t i = 0; i < m->indices.size(); i += 3) {
            const float u0 = m->uvs[m->indices[i]].x, u1 = m->uvs[m->indices[i + 1]].x,
                        u2 = m->uvs[m->indices[i + 2]].x;
            ASSERT_LE(std::max({u0, u1, u2}) - std::min({u0, u1, u2}), 0.5f) << what << " triangle " << i / 3;
        }
        const float error = Primitives::RoundnessError(*m);
        EXPECT_LT(error, lastError) << what;
        lastError = error;
    }
    // The icosahedron's faces lie 0.795 of the way out; 500 triangles come within 1.2% of the surface.
    EXPECT_NEAR(Primitives::RoundnessError(*Primitives::Geosphere(1, 1)), 1 - 0.7947f, 1e-3f);
    EXPECT_LT(Primitives::RoundnessError(*Primitives::Geosphere(1, 5)), 0.012f);
    // Each stand-in strays from the round surface of radius 0.5 as far outside (its corners) as inside (its
    // faces' planes), a pixel at most where it takes over.
    const auto sphere = Primitives::SphereWithCoarser();
    for (const Mesh* m = sphere.get(); m->coarser; m = m->coarser.get()) {
        const Mesh& standIn = *m->coarser;
        float outside = 0, inside = 0;
        for (const Vec3& p : standIn.positions)
            outside = std::max(outside, glm::length(p) - 0.5f);
        for (size_t k = 0; k < standIn.indices.size(); k += 3) {
            const Vec3 &a = standIn.positions[standIn.indices[k]], &b = standIn.positions[standIn.indices[k + 1]],
                       &c = standIn.positions[standIn.indices[k + 2]];
            inside = std::max(inside, 0.5f - glm::dot(glm::normalize(glm::cross(b - a, c - a)), a));
        }
        const std::string what = std::to_string(standIn.triangleCount()) + " triangles";
        EXPECT_NEAR(outside, inside, 1e-5f) << what;
        EXPECT_NEAR(outside / 0.5f * m->coarserBelowPixels / 2, 1, 1e-3f) << what;
    }
    EXPECT_THROW(Primitives::Geosphere(1, 0), std::invalid_argument);
}

// A cylinder is closed by its two caps, each a flat fan of sides - 2 triangles: it holds the volume of its
// prism. The tube is the same side without them.
TEST(MeshTest, CylindersAreClosedByFlatCapsAndTubesAreOpen) {
    for (int sides : {24, 8, 3}) {
        SCOPED_TRACE(sides);
        const auto cylinder = Primitives::Cylinder(0.5f, 2, sides), tube = Primitives::Cylinder(0.5f, 2, sides, false);
        const float prism = float(sides) / 2 * 0.25f * std::sin(2 * 3.14159265f / float(sides)) * 2;
        EXPECT_NEAR(Volume(*cylinder), prism, 1e-4f);
        EXPECT_EQ(cylinder->triangleCount(), 2 * sides + 2 * (sides - 2));
        EXPECT_EQ(tube->triangleCount(), 2 * sides);
        ExpectOutward(*tube, {0, 0, 0}, "tube");
        EXPECT_EQ(tube->bounds().extents, cylinder->bounds().extents);
    }
    EXPECT_EQ(Mesh::LoadAsset("primitives/tube")->triangleCount(), 48);
}

// The default cylinder's and tube's stand-ins: fewer sides each, their rims straying from the round one of
// radius 0.5 as far outside (the corners) as inside (the sides' middles), 0.7 px at most where each takes over;
// as tall.
TEST(MeshTest, CylinderStandInsStraddleTheRoundSideWithinPartOfAPixel) {
    for (const auto& cylinder : {Primitives::CylinderWithCoarser(), Primitives::TubeWithCoarser()}) {
        int sides = 0;
        for (const Mesh* m = cylinder.get(); m->coarser; m = m->coarser.get()) {
            const Mesh& standIn = *m->coarser;
            float outside = 0, inside = 0;
            for (const Vec3& p : standIn.positions)
                outside = std::max(outside, glm::length(Vec2(p.x, p.z)) - 0.5f);
            int sideTriangles = 0;
            for (size_t k = 0; k < standIn.indices.size(); k += 3) {
                const Vec3 &a = standIn.positions[standIn.indices[k]], &b = standIn.positions[standIn.indices[k + 1]],
                           &c = standIn.positions[standIn.indices[k + 2]];
                const Vec3 n = glm::normalize(glm::cross(b - a, c - a));
                if (std::abs(n.y) > 1e-4f) continue;  // a cap
                ++sideTriangles;
                inside = std::max(inside, 0.5f - glm::dot(n, a));
            }
            const std::string what = std::to_string(sideTriangles / 2) + " sides";
            EXPECT_TRUE(sides == 0 || sideTriangles / 2 < sides) << what;
            sides = sideTriangles / 2;
            EXPECT_NEAR(outside, inside, 1e-5f) << what;
            EXPECT_NEAR(outside / 0.5f * m->coarserBelowPixels / 2, 0.7f, 1e-3f) << what;
            EXPECT_NEAR(standIn.bounds().extents.y, 0.5f, 1e-6f) << what;
            const bool tube = cylinder->triangleCount() == 48;  // a tube's stand-ins are open too
            EXPECT_EQ(standIn.triangleCount(), sideTriangles + (tube ? 0 : 2 * (sideTriangles / 2 - 2))) << what;
        }
        EXPECT_EQ(sides, 4);
    }
}

TEST(MeshTest, ExtrudedRoadFacesUpAndFollowsItsPath) {
    const std::vector<Vec3> path{{0, 0, 0}, {0, 0, 10}, {5, 1, 20}};
    const auto road = Primitives::Extrude(path, {{-3, 0}, {3, 0}}, {});
    ExpectOutward(*road, {2, -5, 10}, "road");
    EXPECT_EQ(road->vertexCount(), 6);
    EXPECT_NEAR(road->bounds().max().y, 1, 1e-5f);
    // The first ring lies across the path: x from -3 to 3 at z 0.
    EXPECT_NEAR(road->positions[0].x, -3, 1e-5f);
    EXPECT_NEAR(road->positions[1].x, 3, 1e-5f);
    // v counts path length in texture repeats.
    EXPECT_NEAR(road->uvs[2].y, 1.0f, 1e-5f);
    EXPECT_THROW(Primitives::Extrude({{0, 0, 0}}, {{-1, 0}, {1, 0}}), std::invalid_argument);
}

TEST(MeshTest, ModelFilesPlaceAndColourTheirParts) {
    const Json doc = Json::parse(R"({"parts": [
        {"primitive": "box", "size": [2, 2, 2], "position": [0, 1, 0], "color": [1, 0, 0, 1]},
        {"primitive": "cylinder", "radius": 0.5, "height": 1, "position": [3, 0, 0], "rotation": [0, 0, 90],
         "color": [0, 0, 1, 1]},
        {"primitive": "box", "scale": [-1, 1, 1], "position": [-3, 0, 0]}]})");
    const auto m = MeshLoader::FromModelJson(doc, "models/Test.json");
    EXPECT_NEAR(m->bounds().max().y, 2, 1e-5f);
    EXPECT_NEAR(m->bounds().max().x, 3.5f, 1e-5f);  // the lying cylinder reaches half its height along x
    EXPECT_NEAR(m->bounds().min().x, -3.5f, 1e-5f);
    EXPECT_EQ(m->colors.front(), (Color{1, 0, 0, 1}));
    EXPECT_EQ(m->colors[24], (Color{0, 0, 1, 1}));
    // The mirrored part still faces outward.
    Mesh mirrored;
    mirrored.Append(*Primitives::Box(), glm::scale(Mat4(1), Vec3(-1, 1, 1)));
    ExpectOutward(mirrored, {0, 0, 0}, "mirrored box");
}

TEST(MeshTest, BadModelsNameTheFileAndThePart) {
    struct Case {
        const char* json;
        const char* field;
    };
    const Case cases[] = {
        {R"({"parts": [{"primitive": "cone"}]})", "primitive"},
        {R"({"parts": [{"size": [1, 1, 1]}]})", "primitive"},
        {R"({"parts": [{"primitive": "box", "size": [1, 1]}]})", "size"},
        {R"({"shapes": []})", ""},
    };
    for (const Case& c : cases) {
        try {
            MeshLoader::FromModelJson(Json::parse(c.json), "models/Bad.json");
            ADD_FAILURE() << c.json;
        } catch (const DataError& e) {
            EXPECT_EQ(e.file, "models/Bad.json");
            EXPECT_EQ(e.field, c.field) << c.json;
        }
    }
    EXPECT_THROW(Assets::Load<Mesh>("primitives/teapot"), std::runtime_error);
    EXPECT_EQ(Assets::Load<Mesh>("primitives/box"), Assets::Load<Mesh>("primitives/box"));  // shared
}

}  // namespace
}  // namespace sky::test

#include <gtest/gtest.h>

#include "platform/core/Engine.h"

namespace sky::test {
namespace {

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(TransformTest, WorldPlacementFollowsParents) {
    Engine engine;
    Transform* parent = engine.CreateObject("P")->transform();
    Transform* child = engine.CreateObject("C", parent)->transform();
    parent->SetPosition({10, 0, 0});
    parent->SetEulerAngles({0, 90, 0});
    parent->SetLocalScale({2, 2, 2});
    child->SetLocalPosition({0, 0, 1});
    // The parent faces +x, so the child's local forward offset lands on +x, scaled by 2.
    ExpectNear(child->position(), {12, 0, 0});
    ExpectNear(child->forward(), {1, 0, 0});
    ExpectNear(child->right(), {0, 0, -1});
    ExpectNear(child->InverseTransformPoint({12, 0, 0}), {0, 0, 0});
    const uint32_t v = child->version();
    parent->SetPosition({0, 0, 0});
    EXPECT_GT(child->version(), v) << "a parent's move counts as the child's";
}

// The world matrix is chained without full 4x4 products; its numbers must be exactly those of the general
// product (the race's state depends on them bit for bit): turned, unevenly and mirrored scaled parents.
TEST(TransformTest, WorldMatrixIsTheExactProductOfTheChain) {
    Engine engine;
    struct Local {
        Vec3 p, degrees, s;
    };
    const Local chain[] = {{{3.7f, -1.25f, 12.1f}, {10, 73, -5}, {1, 1, 1}},
                           {{0.3f, 2.9f, -0.45f}, {-33, 8.5f, 121}, {2.5f, 0.75f, 1.1f}},
                           {{-1.9f, 0.01f, 4.4f}, {170, -61, 12}, {-1, 3, 0.2f}}};
    Transform* parent = nullptr;
    Mat4 want(1.0f);
    int depth = 0;
    for (const Local& l : chain) {
        Transform* t = engine.CreateObject("T", parent)->transform();
        t->SetLocalPosition(l.p);
        t->SetLocalEulerAngles(l.degrees);
        t->SetLocalScale(l.s);
        want =
            want * (glm::translate(Mat4(1.0f), l.p) * glm::mat4_cast(t->localRotation()) * glm::scale(Mat4(1.0f), l.s));
        // Read while out of date, the position is worked out on its own: the same numbers as the matrix's.
        const Vec3 placed = t->position();
        for (int r = 0; r < 3; ++r)
            EXPECT_EQ(placed[r], want[3][r]) << "position row " << r << " at depth " << depth;
        const Mat4& got = t->localToWorldMatrix();
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                EXPECT_EQ(got[c][r], want[c][r]) << "column " << c << " row " << r << " at depth " << depth;
        parent = t;
        ++depth;
    }
    // The whole chain out of date at once (its root moved and turned): the last one's position still is the
    // product's.
    Transform* root = parent->parent()->parent();
    root->SetLocalPosition({-4.2f, 7.3f, 0.6f});
    root->SetLocalEulerAngles({21, -140, 3});
    const Vec3 placed = parent->position();
    const Vec3 want3(parent->localToWorldMatrix()[3]);
    for (int r = 0; r < 3; ++r)
        EXPECT_EQ(placed[r], want3[r]) << "position row " << r << " after the root moved";
}

TEST(TransformTest, SetParentKeepsWorldPlacementOrLocalValues) {
    Engine engine;
    Transform* a = engine.CreateObject("A")->transform();
    Transform* b = engine.CreateObject("B")->transform();
    a->SetPosition({5, 0, 0});
    a->SetEulerAngles({0, 45, 0});
    b->SetPosition({1, 2, 3});
    b->SetParent(a, true);
    ExpectNear(b->position(), {1, 2, 3});
    EXPECT_EQ(engine.activeScene().roots.size(), 1u);
    b->SetParent(nullptr, true);
    ExpectNear(b->position(), {1, 2, 3});
    b->SetLocalPosition({0, 0, 0});
    b->SetParent(a, false);
    ExpectNear(b->position(), {5, 0, 0});
}

TEST(TransformTest, ChildOrderAndLastSibling) {
    Engine engine;
    Transform* p = engine.CreateObject("P")->transform();
    Transform* x = engine.CreateObject("X", p)->transform();
    Transform* y = engine.CreateObject("Y", p)->transform();
    Transform* z = engine.CreateObject("Z", p)->transform();
    x->SetAsLastSibling();
    EXPECT_EQ(p->GetChild(0), y);
    EXPECT_EQ(p->GetChild(2), x);
    z->SetSiblingIndex(0);
    EXPECT_EQ(p->GetChild(0), z);
    EXPECT_EQ(x->GetSiblingIndex(), 2);
}

TEST(TransformTest, EulerAnglesRoundTripAndLookAt) {
    const Vec3 cases[] = {{0, 0, 0}, {10, 20, 30}, {350, 200, 5}, {0, 270, 0}, {45, 0, 90}};
    for (const Vec3& e : cases) {
        const Quat q = EulerToQuat(e);
        const Quat back = EulerToQuat(QuatToEuler(q));
        EXPECT_NEAR(std::abs(glm::dot(q, back)), 1.0f, 1e-5f) << e.x << "," << e.y << "," << e.z;
    }
    Engine engine;
    Transform* t = engine.CreateObject("Cam")->transform();
    t->SetPosition({0, 10, 0});
    t->LookAt({0, 10, -5});
    ExpectNear(t->forward(), {0, 0, -1});
    ExpectNear(t->up(), {0, 1, 0});
    ExpectNear(t->eulerAngles(), {0, 180, 0}, 1e-3f);
}

}  // namespace
}  // namespace sky::test

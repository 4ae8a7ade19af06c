#include "platform/render/BlobShadow.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Register.h"
#include "platform/core/Transform.h"
#include "platform/render/RenderWorld.h"

namespace sky {

SKY_REGISTER(BlobShadow) {
    t.Field("size", &BlobShadow::size);
    t.Field("nearClip", &BlobShadow::nearClip);
    t.Field("farClip", &BlobShadow::farClip);
    t.Field("opacity", &BlobShadow::opacity);
    t.Field("texture", &BlobShadow::texture);
    t.Field("ignoreLayers", &BlobShadow::ignoreLayers);
}

namespace {

std::shared_ptr<Texture> MakeSoftSpot() {
    constexpr int n = 64;
    std::vector<uint8_t> px(size_t(n) * n * 4);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Samples at pixel centres, mapped to -1..1: column 0 gives 0.5 / 64 * 2 - 1 = -0.984,
            // and column 63 the mirrored value.
            const float dx = (float(x) + 0.5f) / n * 2 - 1, dy = (float(y) + 0.5f) / n * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            // Corners lie farther than 1 from the centre, so the clamp makes them fully
            // transparent and the spot round.
            const float a = std::clamp(1.0f - r, 0.0f, 1.0f);
            uint8_t* p = &px[(size_t(y) * n + size_t(x)) * 4];
            p[0] = p[1] = p[2] = 255;
            p[3] = uint8_t(std::lround(255 * a * a * (3 - 2 * a)));  // smooth falloff to the rim
        }
    auto t = std::make_shared<Texture>(n, n, std::move(px));
    t->wrap = Texture::Wrap::Clamp;
    t->filter = Texture::Filter::Bilinear;
    t->assetPath = "builtin/blob";
    return t;
}
}  // namespace

void BlobShadow::OnEnable() { RenderWorld::Enable(RenderWorld::Of(gameObject()->engine()).blobShadows, this); }
void BlobShadow::OnDisable() { RenderWorld::Disable(RenderWorld::Of(gameObject()->engine()).blobShadows, this); }
BlobShadow::~BlobShadow() {
    if (RenderWorld* w = RenderWorld::Existing(*this)) RenderWorld::Disable(w->blobShadows, this);
}

Mat4 BlobShadow::worldToProjector() const {
    const Transform* t = transform();
    const Mat4 world = glm::translate(Mat4(1), t->position()) * glm::mat4_cast(t->rotation());
    // Half the width must land on 1: with size.y 3.6 the edge at 1.8 becomes 1.8 * 2 / 3.6 = 1. Z
    // is left in world units, and the floor avoids dividing by a zero size.
    const Mat4 toUnit = glm::scale(Mat4(1), Vec3(2.0f / std::max(size.x, 1e-3f), 2.0f / std::max(size.y, 1e-3f), 1));
    return toUnit * glm::inverse(world);
}

Bounds BlobShadow::worldBounds() const {
    const Vec3 lo{-size.x * 0.5f, -size.y * 0.5f, nearClip}, hi{size.x * 0.5f, size.y * 0.5f, farClip};
    const Transform* t = transform();
    const Mat4 world = glm::translate(Mat4(1), t->position()) * glm::mat4_cast(t->rotation());
    return Bounds::FromMinMax(lo, hi).Transformed(world);
}

const std::shared_ptr<Texture>& BlobShadow::spotTexture() const {
    // Built on the first call and shared by every blob shadow without a texture of its own.
    static const std::shared_ptr<Texture> soft = MakeSoftSpot();
    return texture ? texture : soft;
}

}  // namespace sky

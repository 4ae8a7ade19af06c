#include "platform/render/RenderModule.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <unordered_set>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ModuleRegistry.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/BlobShadow.h"
#include "platform/render/Frustum.h"
#include "platform/render/GltfModel.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/NullRenderBackend.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderWorld.h"
#include "platform/render/Texture.h"
#include "platform/render/UiDrawList.h"

namespace sky {

namespace {

[[maybe_unused]] const bool installed =
    ModuleRegistry::AddModule({"render", 50, [](Engine& engine, const ModuleOptions& options) {
                                   RenderModule::Of(engine).drawsFrames = !options.headless;
                                   // Nothing uploads pictures headless; a screenshot decodes them again.
                                   Texture::SetReleaseLoadedPixels(options.headless);
                               }});

using Clock = std::chrono::steady_clock;
double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Half-size beyond which a surface counts as large (ground planes, long roads), world units.
constexpr float kLargeExtent = 25;

// Masking with 31 keeps the shift in range, so layer 33 shares bit 1 with layer 1. Layer 31 yields
// the sign bit and a negative result: test masks against zero, not for being positive.
int32_t LayerBit(const GameObject* o) { return int32_t(1u << (uint32_t(o->layer) & 31u)); }

// Keeps the vector's elements (and their own vectors' capacity) and reports how many are in use.
template <class T>
T& Slot(std::vector<T>& v, size_t& used) {
    // A reused slot still holds an earlier frame's values, so the caller must overwrite its fields
    // and clear its inner vectors. The returned reference lasts until the next call that grows the
    // vector.
    if (used == v.size()) v.emplace_back();
    return v[used++];
}

// Where the eye stands in a drawn mesh's own frame (for a parallel view, the way back toward it).
Vec3 EyeInLocal(const Vec3& eyeAt, bool orthographic, const Mat4& inverseModel) {
    return Vec3(inverseModel * Vec4(eyeAt, orthographic ? 0.0f : 1.0f));
}

// The shortest turn of +y onto the unit direction `to`: only from straight below, out of view for the scenery,
// does it jump.
Quat TurnUpToward(const Vec3& to) { return to.y < -0.9999f ? Quat(0, 0, 0, 1) : glm::rotation(kUp, to); }

}  // namespace

// Starting with the null backend means backend_ is never null, so DrawNow can call it unchecked.
RenderModule::RenderModule() : backend_(std::make_unique<NullRenderBackend>()) {}
RenderModule::~RenderModule() = default;

RenderModule& RenderModule::Of(Engine& engine) {
    if (auto* m = engine.GetModule<RenderModule>()) return *m;
    return *engine.AddModule(std::make_unique<RenderModule>());
}

bool RenderModule::DrawsFrames(const Engine& engine) {
    const RenderModule* renderer = engine.GetModule<RenderModule>();
    return !renderer || renderer->drawsFrames;
}

void RenderModule::SetPictureStep(const void* owner, int order, std::function<void()> step) {
    RemovePictureStep(owner);
    auto at = std::upper_bound(pictureSteps_.begin(), pictureSteps_.end(), order,
                               [](int o, const PictureStep& s) { return o < s.order; });
    pictureSteps_.insert(at, {owner, order, std::move(step)});
}

void RenderModule::RemovePictureStep(const void* owner) {
    std::erase_if(pictureSteps_, [owner](const PictureStep& s) { return s.owner == owner; });
}

void RenderModule::RunPictureSteps() {
    // A step may set or remove steps (a tag's first placement): run a copy.
    const std::vector<PictureStep> steps = pictureSteps_;
    for (const PictureStep& s : steps)
        s.run();
}

void RenderModule::SetBackend(std::unique_ptr<RenderBackend> backend) {
    // Read before the move below, which empties the argument.
    hasGpu_ = bool(backend);
    backend_ = backend ? std::move(backend) : std::make_unique<NullRenderBackend>();
}

RenderWorld& RenderModule::world() const { return RenderWorld::Of(engine()); }

// Without this, a scene that has no "render" section would inherit the fog, sky and sun of the one
// before it.
void RenderModule::SceneUnloading(Scene&) { RenderSettings::Reset(); }

void RenderModule::AfterUpdate(float) {
    for (ParticleSystem* p : world().particleSystems)
        p->Simulate(p->useUnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

// The pictures of a scene read ahead go to the GPU in the frames that follow (with their mipmaps, slow on a
// software rasterizer), and its materials' programs are compiled, rather than in the scene's first frame.
// Pictures the UI alone draws (uploadWhenDrawn, no material's) wait for their first draw, which costs them a
// decode and no mipmaps: most are never on screen at once (a shop's cars and wheels, the racers' flags).
void RenderModule::ScenePrepared() {
    if (!hasGpu_) return;
    std::unordered_set<const Texture*> sampled;  // pictures the scene's materials draw
    auto material = [&](const std::shared_ptr<Material>& m) {
        pendingMaterials_.push_back(m);
        if (m->mainTexture) sampled.insert(m->mainTexture.get());
    };
    Assets::ForEach<Material>(material);
    Assets::ForEach<GltfModel>([&](const std::shared_ptr<GltfModel>& model) {
        for (const auto& m : model->materials)
            if (m) material(m);
        if (model->defaultMaterial) material(model->defaultMaterial);
    });
    Assets::ForEach<Texture>([&](const std::shared_ptr<Texture>& t) {
        if (t->uploadWhenDrawn && !sampled.count(t.get())) t->ReleasePixels();
        else pendingPictures_.push_back(t);
    });
    preparing_ = true;
}

// A few milliseconds a frame: a frame that takes longer than the longest step the clock counts (a quarter of a
// second) would stretch the wait it runs in.
void RenderModule::PrepareSome() {
    const auto start = std::chrono::steady_clock::now();
    const auto budget = std::chrono::milliseconds(20);
    while (std::chrono::steady_clock::now() - start < budget) {
        if (!pendingPictures_.empty()) {
            if (auto t = pendingPictures_.back().lock()) backend_->Upload(*t);
            pendingPictures_.pop_back();
        } else if (!pendingMaterials_.empty()) {
            if (auto m = pendingMaterials_.back().lock()) backend_->Prepare(*m);
            pendingMaterials_.pop_back();
        } else {
            backend_->Prepared();
            preparing_ = false;
            return;
        }
    }
}

void RenderModule::Render() {
    if (drawsFrames) DrawNow();
    if (preparing_) PrepareSome();
}

void RenderModule::DrawNow() {
    BuildFrame();
    const auto start = Clock::now();
    backend_->Draw(frame_);
    stats_.drawMs = MillisecondsSince(start);
    // Read after Draw, since the count belongs to the frame just submitted.
    stats_.drawCalls = backend_->drawCalls();
}

void RenderModule::BuildFrame() {
    const auto start = Clock::now();
    const Vec2 screen = engine().screenSize();
    frame_.width = std::max(1, int(screen.x));
    frame_.height = std::max(1, int(screen.y));

    const RenderSettings& rs = RenderSettings::Current();
    frame_.fog = rs.fog;
    frame_.fogColor = rs.fogColor;
    frame_.fogStart = rs.fogStartDistance;
    frame_.fogEnd = rs.fogEndDistance;
    frame_.sky = rs.skybox.get();
    frame_.ambientSky = rs.ambientSkyColor;
    frame_.ambientEquator = rs.ambientEquatorColor;
    frame_.ambientGround = rs.ambientGroundColor;

    CollectItems();
    CollectCameras();
    CollectShadow();
    CollectBlobs();
    CollectParticles();
    frame_.ui = ui_;

    stats_.visibleItems = 0;
    stats_.triangles = 0;
    auto triangles = [this](const std::vector<uint32_t>& list) {
        for (uint32_t i : list) {
            const DrawItem& d = frame_.items[i];
            stats_.triangles += d.indexCount ? int(d.indexCount / 3) : d.mesh->triangleCount();
        }
    };
    for (size_t c = 0; c < frame_.cameraCount; ++c) {
        stats_.visibleItems += int(frame_.cameras[c].opaque.size() + frame_.cameras[c].transparent.size());
        triangles(frame_.cameras[c].opaque);
        triangles(frame_.cameras[c].transparent);
    }
    triangles(frame_.shadow.casters);
    stats_.particles = int(frame_.particles.size());
    stats_.uiCommands = frame_.ui ? int(frame_.ui->commands.size()) : 0;
    stats_.buildMs = MillisecondsSince(start);
}

void RenderModule::CollectItems() {
    frame_.items.clear();
    const SpanScale span = MainCameraSpanScale();
    const Eye eye = MainCameraEye();
    const Frustum mainView = Frustum::FromMatrix(span.viewProjection);
    for (MeshRenderer* r : world().renderers) {
        const Mesh* mesh = r->mesh.get();
        const Material* mat = r->sharedMaterial.get();
        if (!mesh || !mat || mesh->indices.empty()) continue;
        const MeshRenderer::Placement& placed = Place(*r);
        // Out of the main camera's view, what no other camera draws and casts no shadow goes no further (most
        // of the scenery around the track): the box round the sphere that holds the mesh holds whatever stands
        // in for it, turned toward the eye or not.
        if (eye.camera && r->shadowCastingMode == ShadowCastingMode::Off &&
            !(LayerBit(r->gameObject()) & eye.otherLayers) &&
            !mainView.Intersects(Bounds{placed.bounds.center, Vec3(1.1f * glm::length(placed.bounds.extents))}))
            continue;
        DrawItem& d = frame_.items.emplace_back();
        d.material = mat;
        d.model = placed.model;
        d.bounds = placed.bounds;
        const bool round = mesh->frontHalf || mesh->uprightHalves[1];
        d.mesh = !mesh->coarser ? mesh
                 : round        ? &mesh->ForScreenSpan(span.RoundPixels(*mesh, d.model))
                                : &mesh->ForScreenSpan(span.Pixels(d.bounds));
        // A stand-in may reach a little beyond the full mesh (a sphere's straddles the round surface).
        if (d.mesh != mesh) {
            if (placed.standIn != d.mesh) {
                r->placement.standIn = d.mesh;
                r->placement.standInBounds = d.mesh->bounds().Transformed(d.model);
            }
            d.bounds = placed.standInBounds;
        }
        d.layerBit = LayerBit(r->gameObject());
        d.castShadows = r->shadowCastingMode != ShadowCastingMode::Off;
        d.shadowsOnly = r->shadowCastingMode == ShadowCastingMode::ShadowsOnly;
        d.twoSidedShadows = r->shadowCastingMode == ShadowCastingMode::TwoSided || mat->doubleSided;
        d.receiveShadows = r->receiveShadows;
        // What casts the shadow, where it is not the item itself: a mesh's stand-in for the shadow map, or the
        // whole of a round mesh drawn as its half facing the eye.
        DrawItem shadow;
        bool apart = false;
        if (const Mesh* caster = d.mesh->shadowCaster ? d.mesh->shadowCaster.get() : mesh->shadowCaster.get();
            caster && d.castShadows && !caster->indices.empty()) {
            shadow = d;
            shadow.mesh = caster;
            shadow.bounds = caster->bounds().Transformed(d.model);
            shadow.shadowsOnly = true;
            apart = true;
        }
        const bool seenByMainAlone = eye.camera && !(d.layerBit & eye.otherLayers) && !d.shadowsOnly;
        if (mesh->outline && seenByMainAlone && mat->shader == ShaderKind::Unlit && mat->blend != BlendMode::Opaque &&
            !mat->mainTexture && DrawOutline(eye, span, *mesh, placed.inverse, d)) {
            SplitIntoChunks(frame_.items.size() - 1);
            continue;
        }
        if ((d.mesh->frontHalf || d.mesh->uprightHalves[1]) && seenByMainAlone && !mat->doubleSided &&
            !mat->mainTexture) {
            if (d.castShadows && !apart) {
                shadow = d;
                shadow.shadowsOnly = true;
                apart = true;
            }
            TurnHalfToEye(eye, placed.inverse, d);
        }
        if (apart && d.shadowsOnly) {
            d = shadow;
        } else if (apart) {
            d.castShadows = false;
            SplitIntoChunks(frame_.items.size() - 1);
            frame_.items.push_back(shadow);
        }
        SplitIntoChunks(frame_.items.size() - 1);
    }
}

// Where the renderer's mesh is in the world, worked out again only after its transform or its mesh changed.
const MeshRenderer::Placement& RenderModule::Place(MeshRenderer& r) {
    MeshRenderer::Placement& p = r.placement;
    const Transform* t = r.transform();
    const Mesh* mesh = r.mesh.get();
    if (p.version == t->version() && p.meshId == mesh->id() && p.meshVersion == mesh->version()) return p;
    p.version = t->version();
    p.meshId = mesh->id();
    p.meshVersion = mesh->version();
    p.model = t->localToWorldMatrix();
    if (mesh->frontHalf || mesh->uprightHalves[1] || mesh->outline) p.inverse = glm::inverse(p.model);
    p.bounds = mesh->bounds().Transformed(p.model);
    p.standIn = nullptr;
    return p;
}

// A large mesh goes as its chunks, each with its own box, for the views and shadows to pick from.
void RenderModule::SplitIntoChunks(size_t item) {
    const DrawItem whole = frame_.items[item];
    const std::vector<Mesh::Chunk>& chunks = whole.mesh->Chunks();
    if (chunks.empty()) return;
    for (size_t k = 0; k < chunks.size(); ++k) {
        DrawItem& part = k == 0 ? frame_.items[item] : frame_.items.emplace_back(whole);
        part.firstIndex = chunks[k].firstIndex;
        part.indexCount = chunks[k].indexCount;
        part.bounds = chunks[k].bounds.Transformed(whole.model);
    }
}

RenderModule::Eye RenderModule::MainCameraEye() const {
    Eye e;
    const Camera* cam = Camera::main(engine());
    if (!cam) return e;
    e.camera = true;
    e.orthographic = cam->orthographic;
    e.at = e.orthographic ? -cam->transform()->forward() : cam->transform()->position();
    for (const Camera* other : world().cameras)
        if (other != cam) e.otherLayers |= other->cullingMask;
    return e;
}

// A round mesh is drawn as its half that faces the eye, turned in its own frame: a sphere about its centre so
// that its +y points toward the eye (for a parallel view, back along it), an upright one about its axis so that
// its +z does.
void RenderModule::TurnHalfToEye(const Eye& eye, const Mat4& inverseModel, DrawItem& d) {
    const Vec3 toward = EyeInLocal(eye.at, eye.orthographic, inverseModel);
    const Bounds& box = d.mesh->bounds();
    const Vec3 e = box.extents;
    if (d.mesh->frontHalf) {
        const float length = glm::length(toward);
        if (!(length > 1e-6f)) return;  // the eye at the centre sees nothing of it either way
        const Quat turn = TurnUpToward(toward / length);
        // Turned, the mesh reaches as far as its corners do from its centre (the pole's) along every axis.
        d.bounds = Bounds{box.center, Vec3(std::max({e.x, e.y, e.z}))}.Transformed(d.model);
        d.model = d.model * glm::mat4_cast(turn);
        d.mesh = d.mesh->frontHalf.get();
        return;
    }
    const Vec2 across(toward.x, toward.z);
    if (!(glm::length(across) > 1e-6f)) return;  // on the axis: the whole mesh
    const float height = eye.orthographic ? toward.y / glm::length(across) : toward.y;
    const int level = eye.orthographic ? (height < -1e-3f  ? 0
                                          : height > 1e-3f ? 2
                                                           : 1)
                                       : (height < box.min().y   ? 0
                                          : height > box.max().y ? 2
                                                                 : 1);
    const float reach = std::max(e.x, e.z);
    d.bounds = Bounds{box.center, Vec3(reach, e.y, reach)}.Transformed(d.model);
    d.model = d.model * glm::mat4_cast(glm::angleAxis(std::atan2(toward.x, toward.z), kUp));
    d.mesh = d.mesh->uprightHalves[level].get();
}

// A see-through unlit sphere shows nothing but its outline: it is drawn as the disc across its tangent circle as
// seen from the eye (for a parallel view, its middle), turned to face the eye, in the sphere's own frame, so its
// placement stretches the disc onto the ellipsoid's outline. False with the eye inside it.
bool RenderModule::DrawOutline(const Eye& eye, const SpanScale& span, const Mesh& sphere, const Mat4& inverseModel,
                               DrawItem& d) {
    const Vec3 toward = EyeInLocal(eye.at, eye.orthographic, inverseModel);
    const float radius = sphere.bounds().extents.y, distance = glm::length(toward);
    if (!(distance > (eye.orthographic ? 1e-6f : radius * 1.001f))) return false;
    const float across = eye.orthographic ? 0 : radius * radius / distance;
    const float rim = std::sqrt(radius * radius - across * across);
    const Quat turn = TurnUpToward(toward / distance);
    const Mesh& disc = sphere.outline->ForScreenSpan(span.Pixels(d.bounds));
    // The discs straddle a circle of radius 0.5: made as wide as the tangent circle.
    const float scale = rim / 0.5f;
    // The sphere's own box, a little wider for the disc's corners that straddle the round outline.
    d.bounds = Bounds{sphere.bounds().center, Vec3(radius * 1.1f)}.Transformed(d.model);
    d.model = d.model * glm::mat4_cast(turn) * glm::translate(Mat4(1), Vec3(0, across, 0)) *
              glm::scale(Mat4(1), Vec3(scale, 1, scale));
    d.mesh = &disc;
    return true;
}

float RenderModule::SpanScale::Pixels(const Bounds& box) const {
    if (!camera) return 1e9f;  // no camera: nothing is known to be small
    // The box's corners on screen: off the middle of a wide view a shape is drawn stretched, which its
    // distance alone would not tell.
    Vec2 lo, hi;
    if (!box.NdcRect(viewProjection, 1e-3f, lo, hi)) return 1e9f;  // reaches behind the eye: large
    return std::max((hi.x - lo.x) * halfWidth, (hi.y - lo.y) * halfHeight);
}

// A round mesh's coarser stand-ins stray from its round shape by a share of its radius (a sphere's largest, an
// upright mesh's about its axis: its height is exact), each taking over below the span of the circle on screen
// at which that stays within a pixel. So the span that counts is twice that radius in pixels where the mesh is
// drawn largest: at the depth of its nearest point, and stretched as a shape off the middle of the view is
// (along the line from the middle, by its distance over its depth). Its box's rectangle, taken for other
// meshes, counts a tall tube's height and a turned box's corners, and takes finer stand-ins than the shape
// needs.
float RenderModule::SpanScale::RoundPixels(const Mesh& mesh, const Mat4& model) const {
    const Bounds& box = mesh.bounds();
    if (!camera || orthographic) return Pixels(box.Transformed(model));
    const Vec3 axes(glm::length(Vec3(model[0])) * box.extents.x, glm::length(Vec3(model[1])) * box.extents.y,
                    glm::length(Vec3(model[2])) * box.extents.z);
    const float radius = mesh.frontHalf ? std::max({axes.x, axes.y, axes.z}) : std::max(axes.x, axes.z);
    const Vec3 at = Vec3(view * model * Vec4(box.center, 1));
    const float nearest = at.z - glm::length(axes);
    if (!(nearest > 1e-3f)) return 1e9f;  // reaches round the eye: large
    return 2 * radius * focalPixels * glm::length(at) / (nearest * nearest);
}

RenderModule::SpanScale RenderModule::MainCameraSpanScale() const {
    SpanScale s;
    const Camera* cam = Camera::main(engine());
    if (!cam) return s;
    s.camera = true;
    s.orthographic = cam->orthographic;
    s.view = cam->worldToCameraMatrix();
    s.viewProjection = cam->projectionMatrix() * s.view;
    s.halfWidth = 0.5f * float(cam->pixelWidth());
    s.halfHeight = 0.5f * float(cam->pixelHeight());
    s.focalPixels = cam->projectionMatrix()[1][1] * s.halfHeight;
    return s;
}

void RenderModule::CollectCameras() {
    frame_.cameraCount = 0;
    // By depth, keeping the enable order among equals; an insertion sort: a handful of cameras, no buffer.
    cameraOrder_.assign(world().cameras.begin(), world().cameras.end());
    for (size_t i = 1; i < cameraOrder_.size(); ++i)
        for (size_t j = i; j > 0 && cameraOrder_[j]->depth < cameraOrder_[j - 1]->depth; --j)
            std::swap(cameraOrder_[j], cameraOrder_[j - 1]);
    for (const Camera* cam : cameraOrder_) {
        CameraView& v = Slot(frame_.cameras, frame_.cameraCount);
        v.view = cam->worldToCameraMatrix();
        v.projection = cam->projectionMatrix();
        v.viewProjection = v.projection * v.view;
        v.position = cam->transform()->position();
        v.x = int(std::lround(cam->rect.x * float(frame_.width)));
        v.y = int(std::lround(cam->rect.y * float(frame_.height)));
        v.width = cam->pixelWidth();
        v.height = cam->pixelHeight();
        v.clearFlags = cam->clearFlags;
        v.background = cam->backgroundColor;
        v.cullingMask = cam->cullingMask;
        v.opaque.clear();
        v.transparent.clear();
        const Frustum frustum = Frustum::FromMatrix(v.viewProjection);
        for (uint32_t i = 0; i < uint32_t(frame_.items.size()); ++i) {
            const DrawItem& d = frame_.items[i];
            if (d.shadowsOnly || !(d.layerBit & v.cullingMask) || !frustum.Intersects(d.bounds)) continue;
            (d.material->blend == BlendMode::Opaque ? v.opaque : v.transparent).push_back(i);
        }
        const auto& items = frame_.items;
        // Opaque surfaces batch by material and mesh; the few very large ones (ground, roads) go after the
        // rest, smallest first, so the depth test spares them the pixels already covered in front of them.
        auto largeness = [](const DrawItem& d) {
            const float e = std::max({d.bounds.extents.x, d.bounds.extents.y, d.bounds.extents.z});
            return e > kLargeExtent ? e : 0.0f;
        };
        std::sort(v.opaque.begin(), v.opaque.end(), [&items, &largeness](uint32_t a, uint32_t b) {
            const DrawItem &x = items[a], &y = items[b];
            if (x.material->shader != y.material->shader) return x.material->shader < y.material->shader;
            const float lx = largeness(x), ly = largeness(y);
            if (lx != ly) return lx < ly;
            if (x.material->id() != y.material->id()) return x.material->id() < y.material->id();
            return x.mesh->id() < y.mesh->id();
        });
        const Mat4 view = v.view;
        std::sort(v.transparent.begin(), v.transparent.end(), [&items, &view](uint32_t a, uint32_t b) {
            return (view * Vec4(items[a].bounds.center, 1)).z > (view * Vec4(items[b].bounds.center, 1)).z;
        });
    }
}

void RenderModule::CollectShadow() {
    ShadowView& s = frame_.shadow;
    s.casters.clear();
    s.enabled = false;
    const Light* sun = RenderSettings::Current().ActiveSun(engine());
    frame_.sun.present = sun != nullptr;
    if (!sun) return;
    frame_.sun.direction = sun->direction();
    frame_.sun.color = {sun->color.r * sun->intensity, sun->color.g * sun->intensity, sun->color.b * sun->intensity, 1};
    const Camera* cam = Camera::main(engine());
    if (sun->shadows == Light::Shadows::None || !cam) return;

    // The region that gets shadows: the main camera's view out to the shadow distance, held in a sphere so
    // the map does not swim as the camera turns.
    const float nearZ = cam->nearClipPlane;
    const float farZ = std::max(nearZ + 0.1f, std::min(RenderSettings::Current().shadowDistance, cam->farClipPlane));
    const Transform* ct = cam->transform();
    Vec3 corners[8];
    int k = 0;
    for (float z : {nearZ, farZ}) {
        float hx, hy;
        if (cam->orthographic) {
            hy = cam->orthographicSize;
            hx = hy * cam->aspect();
        } else {
            hy = z * std::tan(glm::radians(cam->fieldOfView) * 0.5f);
            hx = hy * cam->aspect();
        }
        for (float sx : {-1.0f, 1.0f})
            for (float sy : {-1.0f, 1.0f})
                corners[k++] = ct->position() + ct->rotation() * Vec3(sx * hx, sy * hy, z);
    }
    Vec3 center(0);
    for (const Vec3& c : corners)
        center += c / 8.0f;
    float radius = 0;
    for (const Vec3& c : corners)
        radius = std::max(radius, glm::length(c - center));
    radius = std::ceil(radius);

    const Vec3 dir = frame_.sun.direction;
    const Quat rot = LookRotation(dir, std::fabs(dir.y) > 0.99f ? kForward : kUp);
    // Snap the centre to whole texels in the light's frame so edges stay put while the camera moves.
    s.resolution = std::clamp(RenderSettings::Current().shadowResolution, 256, 4096);
    const float texel = 2 * radius / float(s.resolution);
    Vec3 local = glm::inverse(rot) * center;
    local.x = std::floor(local.x / texel) * texel;
    local.y = std::floor(local.y / texel) * texel;
    center = rot * local;

    const float behind = 60;  // casters up to this far beyond the region toward the sun still cast
    const Vec3 eye = center - dir * (radius + behind);
    const Mat4 view = glm::inverse(glm::translate(Mat4(1), eye) * glm::mat4_cast(rot));
    const Mat4 proj = glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, 2 * radius + behind);
    s.lightViewProjection = proj * view;
    s.center = center;
    s.radius = radius;
    s.strength = std::clamp(sun->shadowStrength, 0.0f, 1.0f);
    s.bias = sun->shadowBias;
    s.normalBias = sun->shadowNormalBias;
    s.soft = sun->shadows == Light::Shadows::Soft;
    s.enabled = true;
    const Frustum frustum = Frustum::FromMatrix(s.lightViewProjection);
    for (uint32_t i = 0; i < uint32_t(frame_.items.size()); ++i) {
        const DrawItem& d = frame_.items[i];
        if (d.castShadows && d.material->blend == BlendMode::Opaque && frustum.Intersects(d.bounds))
            s.casters.push_back(i);
    }
}

void RenderModule::CollectBlobs() {
    frame_.blobCount = 0;
    for (const BlobShadow* b : world().blobShadows) {
        BlobItem& item = Slot(frame_.blobs, frame_.blobCount);
        item.worldToProjector = b->worldToProjector();
        item.nearClip = b->nearClip;
        item.farClip = std::max(b->farClip, b->nearClip + 1e-3f);
        item.opacity = std::clamp(b->opacity, 0.0f, 1.0f);
        item.texture = b->spotTexture().get();
        item.receivers.clear();
        const Bounds box = b->worldBounds();
        item.bounds = box;
        for (uint32_t i = 0; i < uint32_t(frame_.items.size()); ++i) {
            const DrawItem& d = frame_.items[i];
            if (d.shadowsOnly || (d.layerBit & b->ignoreLayers) || d.material->blend != BlendMode::Opaque ||
                d.material->shader == ShaderKind::Sky || !box.Intersects(d.bounds))
                continue;
            item.receivers.push_back(i);
        }
    }
}

void RenderModule::CollectParticles() {
    frame_.particles.clear();
    frame_.particleBatches.clear();
    for (const ParticleSystem* p : world().particleSystems) {
        if (p->particles().empty()) continue;
        ParticleBatch& batch = frame_.particleBatches.emplace_back();
        batch.material = p->material.get();
        batch.first = uint32_t(frame_.particles.size());
        batch.count = uint32_t(p->particles().size());
        batch.ui = p->uiSpace;
        batch.layerBit = LayerBit(p->gameObject());
        batch.lengthScale = p->lengthScale;
        batch.speedScale = p->speedScale;
        for (const ParticleSystem::Particle& q : p->particles())
            frame_.particles.push_back(
                {p->DrawPosition(q), p->DrawSize(q), p->DrawColor(q), q.rotation, p->DrawVelocity(q)});
    }
}

}  // namespace sky

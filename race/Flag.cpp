#include "race/Flag.h"

#include <algorithm>

#include "platform/core/DataError.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Register.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"

SKY_REGISTER(Flag) {
    t.Field("target", &Flag::target);
    t.Field("plText", &Flag::plText);
    t.Field("offsite", &Flag::offsite);
    t.Field("Flags", &Flag::Flags);
    t.Field("Names", &Flag::Names);
    t.Field("cam", &Flag::cam);
    t.Field("mesh", &Flag::mesh);
    t.Method("RandomFlag", &Flag::RandomFlag);
    t.Order(200);  // after the chase camera has moved: the tag sits where its car is drawn
}

void Flag::Awake() {
    const char* empty = Flags.empty() ? "Flags" : Names.empty() ? "Names" : nullptr;
    if (empty) {
        const sky::Scene* scene = gameObject()->scene();
        throw sky::DataError(scene ? scene->path : "", gameObject()->Path(), empty, "the name tag needs at least one");
    }
    // The tag fades through a canvas group over its flag and name.
    if (!GetComponent<sky::CanvasGroup>()) gameObject()->AddComponent<sky::CanvasGroup>()->blocksRaycasts = false;
}

void Flag::OnEnable() {
    sky::Engine& engine = gameObject()->engine();
    live_ = &engine.Local<Live>();
    if (!live_->renderer) live_->renderer = engine.GetModule<sky::RenderModule>();
    live_->tags.push_back(this);
    // Shown again (a car revealed on the grid): nothing until its first placement decides, so the tag never
    // flashes at its old place or over a nearer car's tag.
    alpha_ = -1;
    if (auto* group = GetComponent<sky::CanvasGroup>()) group->alpha = 0;
}

void Flag::OnDisable() {
    if (live_) std::erase(live_->tags, this);
}

void Flag::Start() { RandomFlag(); }

namespace {
// A single choice needs no draw: a racer's tag, given its one flag and name, leaves the game's random sequence
// (the race draws from it) as it was.
int Pick(size_t count) { return count > 1 ? sky::Random::Range(0, int(count)) : 0; }
}  // namespace

void Flag::RandomFlag() {
    const int flag = Pick(Flags.size());
    const int name = Pick(Names.size());
    if (plText) plText->text = Names[size_t(name)];
    if (auto* image = GetComponent<sky::Image>()) image->sprite = Flags[size_t(flag)];
}

void Flag::LateUpdate() {
    if (live_->renderer && !live_->renderer->drawsFrames) {
        if (!target) gameObject()->SetActive(false);  // a car gone: put away for good, drawn or not
        else if (!live_->pictureStep) KeepPictureStep();
        return;
    }
    if (!Place()) return;
    // A badge canvas switched off (a car hidden on the grid) shows nothing, and on the frame it comes back on
    // its last layout is stale: the tag waits a frame.
    const bool canvasWasOn = canvasWasOn_;
    canvasWasOn_ = canvasOn_;
    if (!canvasWasOn) {
        alpha_ = -1;
        if (auto* group = GetComponent<sky::CanvasGroup>()) group->alpha = 0;
        return;
    }
    FadeTo(ShownTarget());
}

bool Flag::Place() {
    const bool bodyInView = !mesh || mesh->isVisible();
    if (mesh) transform()->SetLocalScale(bodyInView ? sky::Vec3(1) : sky::Vec3(0));
    if (!target) {
        gameObject()->SetActive(false);
        return false;
    }
    // A tag made from a template (a car's badge) cannot name the scene's camera: the main camera serves.
    sky::Camera* view = cam ? cam.get() : sky::Camera::main(gameObject()->engine());
    if (!view) return false;
    const sky::Vec3 screen = view->WorldToScreenPoint(target->position());
    PlaceAt(screen + offsite);
    footprint_.depth = screen.z;
    const sky::Canvas* canvas = gameObject()->GetComponentInParent<sky::Canvas>();
    canvasOn_ = !canvas || canvas->enabled();
    footprint_.inView = bodyInView && canvasOn_ && screen.z > 0 && screen.z < kFadeTo;
    return true;
}

float Flag::ShownTarget() const {
    const float near = std::clamp((kFadeTo - footprint_.depth) / (kFadeTo - kFadeFrom), 0.0f, 1.0f);
    return footprint_.inView && !CoveredByANearerTag() ? near : 0.0f;
}

void Flag::KeepPictureStep() {
    sky::Engine& engine = gameObject()->engine();
    sky::RenderModule* renderer = engine.GetModule<sky::RenderModule>();
    if (!renderer) return;
    // After the markers that carry the tags' anchors over the cars, before the UI's layout for the picture.
    renderer->SetPictureStep(live_, 200, [&engine] { PlaceForPicture(engine); });
    live_->pictureStep = true;
}

// Every tag placed first, so each sees where the others are; then each shows at once at the alpha its fades
// would have settled at over the frames nobody drew.
void Flag::PlaceForPicture(sky::Engine& engine) {
    sky::UiModule::Of(engine).Layout();  // the badges' canvases as they are now (one may just have come on)
    const std::vector<Flag*> tags = engine.Local<Live>().tags;  // a tag without its car leaves the list
    std::vector<Flag*> placed;
    for (Flag* tag : tags)
        if (tag->Place()) placed.push_back(tag);
    for (Flag* tag : placed) {
        tag->canvasWasOn_ = tag->canvasOn_;
        tag->alpha_ = -1;
        if (tag->canvasOn_) tag->FadeTo(tag->ShownTarget());
        else if (auto* group = tag->GetComponent<sky::CanvasGroup>()) group->alpha = 0;
    }
}

sky::Vec2 Flag::Extent() {
    auto* rt = GetComponent<sky::RectTransform>();
    sky::Vec2 size = rt ? rt->sizeDelta : sky::Vec2(0);
    if (plText && !plText->text.empty()) {
        const sky::Vec2 name = plText->Measure();
        size = {std::max(size.x, name.x), size.y + name.y};
    }
    return size;
}

// The screen point, kept clear of the screen's sides by the tag's half width (a car at the edge keeps its whole
// name on the screen), in the parent's rectangle as an offset from the tag's anchor point. Where the tag is
// drawn is worked out in window pixels from the canvas's scale for the screen, so it does not wait for the
// canvas's next layout (a badge canvas just switched on has none yet).
void Flag::PlaceAt(const sky::Vec3& screen) {
    auto* rt = GetComponent<sky::RectTransform>();
    sky::Transform* parent = transform()->parent();
    auto* parentRt = parent ? parent->gameObject()->GetComponent<sky::RectTransform>() : nullptr;
    const sky::Canvas* canvas = gameObject()->GetComponentInParent<sky::Canvas>();
    const sky::Vec2 pixels = gameObject()->engine().screenSize();
    const float scale = canvas && rt && parentRt ? canvas->ScaleFor(pixels) : 1.0f;
    const sky::Vec2 extent = Extent() * scale;
    sky::Vec2 at(screen);
    if (rt && parentRt) {
        const float half = extent.x / 2 + kEdgeMargin * scale;
        at.x = half <= pixels.x - half ? std::clamp(at.x, half, pixels.x - half) : pixels.x / 2;
    }
    footprint_.min = {at.x - extent.x / 2, at.y};
    footprint_.max = {at.x + extent.x / 2, at.y + extent.y};
    if (!rt || !parentRt) {
        transform()->SetPosition(screen);
        return;
    }
    const sky::UiRect& area = parentRt->rect();
    const sky::Vec2 anchor = area.min() + rt->anchorMin * sky::Vec2(area.width, area.height);
    rt->SetAnchoredPosition(parentRt->ScreenToLocal(at) - anchor);
    sky::Vec3 p = transform()->localPosition();
    transform()->SetLocalPosition({p.x, p.y, screen.z});
}

// Another tag in view, of a car nearer the camera, drawn over any part of this one.
bool Flag::CoveredByANearerTag() const {
    for (const Flag* other : live_->tags) {
        if (other == this || !other->footprint_.inView || other->footprint_.depth >= footprint_.depth) continue;
        const Footprint& a = footprint_;
        const Footprint& b = other->footprint_;
        if (a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y) return true;
    }
    return false;
}

void Flag::FadeTo(float target) {
    auto* group = GetComponent<sky::CanvasGroup>();
    if (!group) return;
    // It fades in, but gives way at once: two names over each other are unreadable even for a moment.
    const float step = kFadePerSecond * sky::Time::unscaledDeltaTime();
    alpha_ = alpha_ < 0 || target < alpha_ ? target : std::min(target, alpha_ + step);
    group->alpha = alpha_;
}

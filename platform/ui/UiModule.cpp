#include "platform/ui/UiModule.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/ModuleRegistry.h"
#include "platform/core/Transform.h"
#include "platform/core/TypeInfo.h"
#include "platform/input/Input.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/UiPointerHandler.h"

namespace sky {

struct LayoutScope {
    UiRect parentRect;
    Mat4 parentToScreen{1.0f};
    UiClipRect clip;
    Canvas* canvas = nullptr;
    std::vector<const RectTransform*>* viewports = nullptr;  // scroll views' viewports met so far
    float alpha = 1;                                         // canvas groups' alpha product
    bool hittable = true;                                    // no canvas group above turns hits off
};

namespace {

UiClipRect Intersect(const UiClipRect& a, const UiRect& r) {
    UiClipRect out{r.x, r.y, r.width, r.height, true};
    if (a.enabled) {
        const float x0 = std::max(a.x, r.x), y0 = std::max(a.y, r.y);
        const float x1 = std::min(a.x + a.width, r.x + r.width), y1 = std::min(a.y + a.height, r.y + r.height);
        out = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0), true};
    }
    return out;
}

bool InClip(const UiClipRect& c, Vec2 p) {
    return !c.enabled || (p.x >= c.x && p.x <= c.x + c.width && p.y >= c.y && p.y <= c.y + c.height);
}

// A canvas covers the screen whatever its own placement says, as screen-space canvases do.
void PinCanvas(RectTransform& rt) {
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {0, 0};
    rt.pivot = {0.5f, 0.5f};
    Transform* t = rt.transform();
    // Written only when different, so a canvas already in place is not touched on every layout.
    if (t->localPosition() != Vec3(0, 0, 0)) t->SetLocalPosition({0, 0, 0});
    if (t->localRotation() != Quat(1, 0, 0, 0)) t->SetLocalRotation(Quat(1, 0, 0, 0));
    if (t->localScale() != Vec3(1, 1, 1)) t->SetLocalScale({1, 1, 1});
}

}  // namespace

UiModule& UiModule::Of(Engine& engine) {
    if (auto* m = engine.GetModule<UiModule>()) return *m;
    return *engine.AddModule(std::make_unique<UiModule>());
}

// Adding a canvas twice keeps one entry, so it is laid out once. The pointers are plain and Layout
// dereferences them, so a canvas must be removed before it is destroyed.
void UiModule::AddCanvas(Canvas* canvas) {
    if (std::find(canvases_.begin(), canvases_.end(), canvas) == canvases_.end()) canvases_.push_back(canvas);
}

void UiModule::RemoveCanvas(Canvas* canvas) { std::erase(canvases_, canvas); }

UiModule::~UiModule() {
    if (owed_) --RectTransform::owedLayouts_;
}

void UiModule::OweLayout() {
    if (owed_) return;
    owed_ = true;
    ++RectTransform::owedLayouts_;
}

void UiModule::Layout() {
    if (owed_) {
        owed_ = false;
        --RectTransform::owedLayouts_;
    }
    drawn_.clear();
    std::vector<Canvas*> canvases;
    for (Canvas* c : canvases_) {
        if (!c->isActiveAndEnabled()) continue;
        // A canvas inside another is part of it, not a root of its own.
        const Transform* up = c->transform()->parent();
        bool nested = false;
        for (; up && !nested; up = up->parent())
            for (auto& comp : up->gameObject()->components())  // by type record: a cast per component costs more
                nested = nested || comp->Type().IsA(Canvas::StaticType());
        if (!nested) canvases.push_back(c);
    }
    // By sorting order, then in the order they were made (scene order, for a loaded scene).
    std::sort(canvases.begin(), canvases.end(), [](const Canvas* a, const Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->creationSequence() < b->creationSequence();
    });

    const Vec2 screen = engine().screenSize();
    std::vector<const RectTransform*> viewports;
    for (Canvas* canvas : canvases) {
        const float scale = canvas->ScaleFor(screen);
        const Vec2 size = screen / scale;
        canvas->SetLaidOut(scale, size);
        LayoutScope scope;
        scope.parentRect = {-size.x / 2, -size.y / 2, size.x, size.y};
        scope.parentToScreen = glm::scale(glm::translate(Mat4(1.0f), Vec3(screen / 2.0f, 0)), Vec3(scale, scale, 1));
        scope.canvas = canvas;
        scope.viewports = &viewports;
        if (auto* rt = canvas->GetComponent<RectTransform>()) PinCanvas(*rt);
        LayoutTree(*canvas->gameObject(), scope);
    }
}

void UiModule::LayoutTree(GameObject& o, const LayoutScope& scope) {
    if (!o.activeInHierarchy()) return;
    // One look at the object's components, by type identity (cheaper than a search per kind).
    RectTransform* rt = nullptr;
    Slider* slider = nullptr;
    LayoutGroup* group = nullptr;
    ScrollRect* scroll = nullptr;
    bool mask = false;
    CanvasGroup* canvasGroup = nullptr;
    const size_t firstGraphic = drawn_.size();
    for (auto& c : o.components()) {
        const TypeInfo& t = c->Type();
        if (&t == &RectTransform::StaticType()) rt = static_cast<RectTransform*>(c.get());
        else if (&t == &Slider::StaticType()) slider = static_cast<Slider*>(c.get());
        else if (&t == &LayoutGroup::StaticType()) group = c->enabled() ? static_cast<LayoutGroup*>(c.get()) : nullptr;
        else if (&t == &ScrollRect::StaticType()) scroll = static_cast<ScrollRect*>(c.get());
        else if (&t == &RectMask::StaticType()) mask = mask || c->enabled();
        else if (&t == &CanvasGroup::StaticType())
            canvasGroup = c->enabled() ? static_cast<CanvasGroup*>(c.get()) : canvasGroup;
        else if (t.IsA(Graphic::StaticType()) && c->enabled())
            drawn_.push_back({nullptr, static_cast<Graphic*>(c.get())});
    }
    if (!rt) drawn_.resize(firstGraphic);  // graphics add their rectangle when they wake; until then not drawn
    LayoutScope inner = scope;
    if (canvasGroup) {
        inner.alpha *= std::clamp(canvasGroup->alpha, 0.0f, 1.0f);
        inner.hittable = inner.hittable && canvasGroup->blocksRaycasts;
    }
    if (rt) {
        for (size_t i = firstGraphic; i < drawn_.size(); ++i) {
            drawn_[i].rect = rt;
            drawn_[i].alpha = inner.alpha;
            drawn_[i].hittable = inner.hittable;
        }
        if (slider) slider->UpdateVisuals();
        rt->Layout(scope.parentRect, scope.parentToScreen, scope.clip, scope.canvas);
        if (group) {
            group->Arrange(*rt);
            if (group->fitContent) rt->Layout(scope.parentRect, scope.parentToScreen, scope.clip, scope.canvas);
        }
        if (scroll) scope.viewports->push_back(scroll->viewportRect());
        const bool clips =
            mask || std::find(scope.viewports->begin(), scope.viewports->end(), rt) != scope.viewports->end();
        if (clips) inner.clip = Intersect(scope.clip, rt->screenRect());
        inner.parentRect = rt->rect();
        inner.parentToScreen = rt->localToScreen();
    }
    // Objects without a rectangle pass their parent's through (a plain grouping object).
    for (Transform* child : o.transform()->children())
        LayoutTree(*child->gameObject(), inner);
}

Graphic* UiModule::Raycast(Vec2 screen) {
    LayoutIfOwed();  // before walking the graphics: a read of a rectangle would lay out again under it
    for (auto it = drawn_.rbegin(); it != drawn_.rend(); ++it) {
        Graphic* g = it->graphic.get();
        const RectTransform* r = it->rect.get();
        if (!g || !r || !it->hittable || !g->raycastTarget || !g->isActiveAndEnabled()) continue;
        const RectTransform& rt = *r;
        if (!InClip(rt.clip(), screen)) continue;
        const Vec2 local = rt.ScreenToLocal(screen);
        if (std::isnan(local.x) || !rt.rect().Contains(local)) continue;
        return g;
    }
    return nullptr;
}

// Climbs from the hit graphic to the root, so a label inside a button finds the button. Press and
// drag are looked up separately and may end at different objects, such as a button and the scroll
// view around it.
UiPointerHandler* UiModule::FindHandler(Graphic* hit, bool press) const {
    if (!hit) return nullptr;
    for (Transform* t = hit->transform(); t; t = t->parent())
        for (auto& c : t->gameObject()->components()) {
            auto* h = dynamic_cast<UiPointerHandler*>(c.get());
            if (h && c->enabled() && (press ? h->HandlesPress() : h->HandlesDrag())) return h;
        }
    return nullptr;
}

void UiModule::HandlePointer() {
    const Vec2 pos = Input::mousePosition();
    // The handler pointers are plain and cannot show that their object was destroyed, so each is
    // paired with a weak reference that is tested before use.
    auto alive = [](const Ref<Object>& owner, UiPointerHandler* h) { return h && owner.get(); };
    if (Input::GetMouseButtonDown(0)) {
        Graphic* hit = Raycast(pos);
        press_ = FindHandler(hit, true);
        drag_ = FindHandler(hit, false);
        pressOwner_ = press_ ? dynamic_cast<Object*>(press_) : nullptr;
        dragOwner_ = drag_ ? dynamic_cast<Object*>(drag_) : nullptr;
        pressActive_ = true;
        dragging_ = false;
        clickEligible_ = press_ != nullptr;
        pressPosition_ = lastPosition_ = pos;
        if (press_) press_->PointerDown(pos);
    }
    if (!pressActive_) return;
    // The release frame is included, so the last movement is delivered before EndDrag.
    if (Input::GetMouseButton(0) || Input::GetMouseButtonUp(0)) {
        // A press at (100, 100) moved to (106, 108) has gone exactly 10 pixels and starts a drag.
        // The first Drag gets the full (6, 8), so the distance covered below the threshold is not
        // lost.
        if (!dragging_ && alive(dragOwner_, drag_) && glm::length(pos - pressPosition_) >= kDragThreshold) {
            dragging_ = true;
            drag_->BeginDrag(pressPosition_);
            drag_->Drag(pos, pos - pressPosition_);
            // A drag taken by a scroll view is not a tap on the button under the finger.
            if (drag_ != press_) clickEligible_ = false;
        } else if (dragging_ && alive(dragOwner_, drag_) && pos != lastPosition_) {
            drag_->Drag(pos, pos - lastPosition_);
        }
        lastPosition_ = pos;
    }
    // The second test also ends a press whose release was never reported.
    if (Input::GetMouseButtonUp(0) || !Input::GetMouseButton(0)) {
        if (alive(pressOwner_, press_)) {
            press_->PointerUp(pos);
            // The hit test is repeated at the release point: letting go elsewhere gives PointerUp
            // but no Click.
            if (clickEligible_ && FindHandler(Raycast(pos), true) == press_) press_->Click();
        }
        if (dragging_ && alive(dragOwner_, drag_)) drag_->EndDrag(pos);
        pressActive_ = dragging_ = clickEligible_ = false;
        press_ = drag_ = nullptr;
        pressOwner_ = dragOwner_ = nullptr;
    }
}

void UiModule::BeginFrame() {
    if (frameReaders_ > 0 || RenderModule::DrawsFrames(engine())) Layout();
    else OweLayout();
    HandlePointer();
}

const UiDrawList& UiModule::BuildDrawList() {
    LayoutIfOwed();  // not while walking the list: a read of a rectangle would lay out again under it
    list_.Clear();
    const Vec2 screen = engine().screenSize();
    list_.screenWidth = int(screen.x);
    list_.screenHeight = int(screen.y);
    for (const Node& n : drawn_)
        if (Graphic* g = n.graphic.get(); g && g->isActiveAndEnabled() && n.alpha > 0) g->Draw(list_, n.alpha);
    return list_;
}

void UiModule::Render() {
    // A renderer that draws no frames (headless) needs no draw list, nor the layout it is drawn from: the next
    // frame's start lays the canvases out for the pointer, an automation tap lays them out itself, and a
    // picture taken on request has the renderer ask for both first.
    if (RenderModule* renderer = engine().GetModule<RenderModule>(); renderer && !renderer->drawsFrames) {
        KeepPictureSteps(*renderer);
        return;
    }
    Layout();
    BuildDrawList();
    // Before the renderer's own Render step (the UI is installed first), which draws the list over the scene.
    if (RenderModule* renderer = engine().GetModule<RenderModule>()) renderer->SetUiDrawList(&list_);
}

void UiModule::KeepPictureSteps(RenderModule& renderer) {
    if (pictureSteps_) return;
    pictureSteps_ = true;
    // First the canvases as they stand, for whatever places itself on them (the name tags); last the list
    // drawn over the scene.
    renderer.SetPictureStep(this, kLayoutPictureStep, [this] { Layout(); });
    renderer.SetPictureStep(&list_, kDrawListPictureStep, [this, &renderer] {
        Layout();
        BuildDrawList();
        renderer.SetUiDrawList(&list_);
    });
}

namespace {
const bool installed = ModuleRegistry::AddModule(
    {"ui", 40, [](Engine& engine, const ModuleOptions&) { engine.AddModule(std::make_unique<UiModule>()); }});
}  // namespace

}  // namespace sky

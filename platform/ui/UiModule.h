#pragma once
// The UI's engine module. Every frame, first (after input): lays out the canvases for the current screen
// size and routes the pointer to the widgets (press, click on release, drag); in its render step (before the
// renderer's): lays out again and builds the frame's draw list. All of it runs on the CPU, headless too.
// Headless, with no frame drawn, the frame's layout is owed rather than done: the first read of a result (a
// hit test of the pointer, a rectangle's place) lays the canvases out, and a frame nobody reads from has none.
// A scroll view reads its rectangles every frame: while one is on, the frame's start lays out as when drawn.
//
// Layout: canvases in sortingOrder then scene order; under each, objects depth-first in sibling order, which
// is also the draw order (later draws on top). Inactive objects and disabled graphics take no part.
// Hit testing: the topmost raycast-target graphic whose rectangle (and clip) holds the point.
#include <string>
#include <vector>

#include "platform/core/EngineModule.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/UiDrawList.h"

namespace sky {

class Canvas;
class Engine;
class GameObject;
class Graphic;
class RectTransform;
class RenderModule;
class UiPointerHandler;
struct LayoutScope;

class UiModule final : public EngineModule {
public:
    static constexpr float kDragThreshold = 10;  // pixels the pointer moves before a press becomes a drag

    // The engine's UI module, added on first use if the program did not install one.
    static UiModule& Of(Engine& engine);

    UiModule() = default;
    UiModule(const UiModule&) = delete;
    UiModule& operator=(const UiModule&) = delete;
    ~UiModule() override;

    // Lays out every canvas for the current screen now.
    void Layout();
    // Lays out now if this frame's layout is owed (headless, not read yet).
    void LayoutIfOwed() {
        if (owed_) Layout();
    }
    // The topmost graphic that the pointer would hit at a screen point (laid out as of the last layout).
    Graphic* Raycast(Vec2 screen);
    // Whether a screen point is over any raycast-target graphic.
    bool IsPointerOverUi(Vec2 screen) { return Raycast(screen) != nullptr; }
    // Builds the frame's draw list now (the render step does this each frame).
    const UiDrawList& BuildDrawList();
    const UiDrawList& drawList() const { return list_; }
    // Graphics laid out in the last pass.
    int widgetCount() {
        LayoutIfOwed();
        return int(drawn_.size());
    }

    // Scroll views on, which read their rectangles every frame.
    void AddFrameReader() { ++frameReaders_; }
    void RemoveFrameReader() { --frameReaders_; }

    // Canvases announce themselves while enabled.
    void AddCanvas(Canvas* canvas);
    void RemoveCanvas(Canvas* canvas);

    void BeginFrame() override;
    void Render() override;

private:
    // Weak: objects destroyed since the layout (between frames) read as gone.
    struct Node {
        Ref<RectTransform> rect;
        Ref<Graphic> graphic;
        float alpha = 1;       // product of the canvas groups above
        bool hittable = true;  // no group above lets taps through
    };
    // Headless, the renderer's steps for a picture taken on request: the layout, then the draw list.
    static constexpr int kLayoutPictureStep = 0, kDrawListPictureStep = 1000;
    void OweLayout();
    void KeepPictureSteps(RenderModule& renderer);
    void LayoutTree(GameObject& o, const LayoutScope& scope);
    void HandlePointer();
    UiPointerHandler* FindHandler(Graphic* hit, bool press) const;

    UiDrawList list_;
    std::vector<Node> drawn_;        // graphics in draw order, from the last layout
    std::vector<Canvas*> canvases_;  // enabled canvases
    // The press in progress.
    Ref<Object> pressOwner_;  // the component that took the press
    UiPointerHandler* press_ = nullptr;
    Ref<Object> dragOwner_;
    UiPointerHandler* drag_ = nullptr;
    bool pressActive_ = false;
    bool dragging_ = false;
    bool clickEligible_ = false;
    Vec2 pressPosition_{0, 0};
    Vec2 lastPosition_{0, 0};
    bool pictureSteps_ = false;  // the renderer holds this module's steps for a picture
    bool owed_ = false;          // headless: this frame's layout not done yet
    int frameReaders_ = 0;
};

}  // namespace sky

#pragma once
// A small UI scene built in code: an engine with the input and UI modules, a canvas, and helpers to add
// rectangles and to tap or drag at screen points through the same input feed the window uses.
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/InputModule.h"
#include "platform/input/InputState.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiModule.h"

namespace sky {

class UiFixture {
public:
    Engine engine;
    UiModule* ui = nullptr;
    Canvas* canvas = nullptr;

    explicit UiFixture(int width = 1080, int height = 1920) {
        engine.SetScreenSize(width, height);
        engine.AddModule(std::make_unique<InputModule>());
        ui = engine.AddModule(std::make_unique<UiModule>());
        GameObject* c = engine.CreateObject("Canvas");
        c->AddComponent<RectTransform>();
        canvas = c->AddComponent<Canvas>();
    }

    // A rectangle under `parent` (the canvas by default) with the given anchors, pivot, size and offset.
    RectTransform* Rect(const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 size, Vec2 offset = {0, 0},
                        RectTransform* parent = nullptr, Vec2 pivot = {0.5f, 0.5f}) {
        Transform* p = parent ? parent->transform() : canvas->transform();
        GameObject* o = engine.CreateObject(name, p);
        auto* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = anchorMin;
        rt->anchorMax = anchorMax;
        rt->sizeDelta = size;
        rt->pivot = pivot;
        rt->SetAnchoredPosition(offset);
        return rt;
    }

    void Frame(int n = 1) { engine.RunFrames(n, 1.0 / 60); }

    // A finger down and up at a point, then a frame to act on it.
    void Tap(Vec2 p) {
        InputState::Of(engine).MouseButton(0, true, p);
        InputState::Of(engine).MouseButton(0, false, p);
        Frame();
    }
    // Presses at `from`, moves to `to` in `steps` frames, releases there.
    void Drag(Vec2 from, Vec2 to, int steps = 10, bool release = true) {
        InputState::Of(engine).MouseButton(0, true, from);
        Frame();
        for (int i = 1; i <= steps; ++i) {
            InputState::Of(engine).MouseMove(from + (to - from) * (float(i) / float(steps)));
            Frame();
        }
        if (release) {
            InputState::Of(engine).MouseButton(0, false, to);
            Frame();
        }
    }
};

}  // namespace sky

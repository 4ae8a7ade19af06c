#pragma once
// What a widget does with the pointer. The UI module finds, for a press, the nearest object at or above the
// hit graphic whose component handles presses, and for a drag the nearest that handles drags (a slider inside
// a scroll view drags the slider; a button inside it lets the scroll view drag). Positions are window pixels.
#include "platform/core/Math.h"

namespace sky {

class UiPointerHandler {
public:
    virtual ~UiPointerHandler() = default;
    virtual bool HandlesPress() const { return false; }
    virtual bool HandlesDrag() const { return false; }
    virtual void PointerDown(Vec2 /*screen*/) {}
    virtual void PointerUp(Vec2 /*screen*/) {}
    // Released over the same widget it was pressed on, with no drag in between.
    virtual void Click() {}
    virtual void BeginDrag(Vec2 /*screen*/) {}
    virtual void Drag(Vec2 /*screen*/, Vec2 /*delta*/) {}
    virtual void EndDrag(Vec2 /*screen*/) {}
};

}  // namespace sky

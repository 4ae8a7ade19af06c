#include "race/Flag.h"

#include "platform/core/DataError.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Register.h"
#include "platform/core/Scene.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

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
    if (!empty) return;
    const sky::Scene* scene = gameObject()->scene();
    throw sky::DataError(scene ? scene->path : "", gameObject()->Path(), empty, "the name tag needs at least one");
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
    if (mesh) transform()->SetLocalScale(mesh->isVisible() ? sky::Vec3(1) : sky::Vec3(0));
    if (!target) {
        gameObject()->SetActive(false);
        return;
    }
    // A tag made from a template (a car's badge) cannot name the scene's camera: the main camera serves.
    sky::Camera* view = cam ? cam.get() : sky::Camera::main();
    if (view) PlaceAt(view->WorldToScreenPoint(target->position()) + offsite);
}

// The screen point in the parent's rectangle, as an offset from the tag's anchor point.
void Flag::PlaceAt(const sky::Vec3& screen) {
    auto* rt = GetComponent<sky::RectTransform>();
    sky::Transform* parent = transform()->parent();
    auto* parentRt = parent ? parent->gameObject()->GetComponent<sky::RectTransform>() : nullptr;
    if (!rt || !parentRt) {
        transform()->SetPosition(screen);
        return;
    }
    const sky::UiRect& area = parentRt->rect();
    const sky::Vec2 anchor = area.min() + rt->anchorMin * sky::Vec2(area.width, area.height);
    rt->SetAnchoredPosition(parentRt->ScreenToLocal(sky::Vec2(screen)) - anchor);
    sky::Vec3 p = transform()->localPosition();
    transform()->SetLocalPosition({p.x, p.y, screen.z});
}

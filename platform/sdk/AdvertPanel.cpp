#include "platform/sdk/AdvertPanel.h"

#include "platform/core/Engine.h"
#include "platform/core/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace sky {
namespace {

constexpr int kSortingOrder = 10000;  // over every canvas of the game

RectTransform* Stretch(GameObject* o) {
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    return rt;
}

// A line of text across the panel, its centre `y` canvas units above the middle.
Text* Line(Engine& engine, Transform* parent, const char* name, const std::string& text, int size, float y,
           Color color) {
    GameObject* o = engine.CreateObject(name, parent);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = {0, 0.5f};
    rt->anchorMax = {1, 0.5f};
    rt->sizeDelta = {-80, float(size) * 1.6f};
    rt->SetAnchoredPosition({0, y});
    auto* t = o->AddComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = color;
    t->bestFit = true;
    t->raycastTarget = false;  // a tap anywhere reaches the cover's button
    return t;
}

}  // namespace

void AdvertPanel::Show(const std::string& title, const std::string& placement, float seconds, Closed closed) {
    if (showing()) Close("replaced");
    Build(title, placement);
    closeAt_ = engine_.time().unscaledTime + double(seconds);
    closed_ = std::move(closed);
}

void AdvertPanel::Build(const std::string& title, const std::string& placement) {
    GameObject* root = engine_.CreateObject("SdkAdvertPanel");
    root->AddComponent<RectTransform>();
    root->AddComponent<Canvas>()->sortingOrder = kSortingOrder;
    engine_.DontDestroyOnLoad(root);

    GameObject* cover = engine_.CreateObject("Cover", root->transform());
    Stretch(cover);
    cover->AddComponent<Image>()->color = {0.04f, 0.05f, 0.09f, 1};
    auto* button = cover->AddComponent<Button>();
    button->pressedColor = {1, 1, 1, 1};
    button->AddListener([this] { Close("tap"); });

    Line(engine_, cover->transform(), "Title", title, 120, 120, {1, 0.85f, 0.2f, 1});
    Line(engine_, cover->transform(), "Placement", placement, 64, -40, {0.85f, 0.88f, 0.95f, 1});
    Line(engine_, cover->transform(), "Hint", "Tap to close", 44, -640, {0.6f, 0.64f, 0.72f, 1});
    root_ = root;
}

void AdvertPanel::Tick() {
    if (showing() && engine_.time().unscaledTime + 1e-9 >= closeAt_) Close("time");
}

void AdvertPanel::Close(const char* by) {
    GameObject* root = root_.get();
    if (!root) return;
    root_ = nullptr;
    engine_.Destroy(root);
    // Taken out first: the owner may show the next advert from inside its handler.
    Closed closed = std::move(closed_);
    closed_ = nullptr;
    if (closed) closed(by);
}

}  // namespace sky

#include <gtest/gtest.h>

#include "platform/core/Register.h"
#include "platform/render/RenderModule.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "tests/platform/ui/UiFixture.h"

namespace sky {

// Widens its rectangle by 100 in every Update, and notes in its late step how wide the layout says it is:
// a component that reads the layout every frame, after a change made in the frame.
class WidenAndRead final : public Component {
    SKY_TYPE(WidenAndRead)
public:
    float seen = 0;
    void Update() override { GetComponent<RectTransform>()->sizeDelta.x += 100; }
    void LateUpdate() override { seen = GetComponent<RectTransform>()->rect().width; }
};

SKY_REGISTER(WidenAndRead) {}

namespace {

void ExpectRect(const UiRect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.x, x, 0.01) << "x";
    EXPECT_NEAR(r.y, y, 0.01) << "y";
    EXPECT_NEAR(r.width, w, 0.01) << "width";
    EXPECT_NEAR(r.height, h, 0.01) << "height";
}

// The same layout on the reference screen and on one half its size: every rectangle scales by one half.
struct ScreenCase {
    int width, height;
    float scale;
};

class LayoutAtScreenSize : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(LayoutAtScreenSize, AnchorsPivotAndOffsetsScaleWithTheScreen) {
    const ScreenCase sc = GetParam();
    UiFixture f(sc.width, sc.height);
    const float s = sc.scale;
    // A bar across the top, 200 high; a 300x100 button 50 from the bottom-right corner, pivot at its corner;
    // a 100x100 box centred, 40 right of centre.
    auto* bar = f.Rect("Bar", {0, 1}, {1, 1}, {0, 200}, {0, 0}, nullptr, {0.5f, 1});
    auto* button = f.Rect("Button", {1, 0}, {1, 0}, {300, 100}, {-50, 50}, nullptr, {1, 0});
    auto* box = f.Rect("Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {40, 0});
    // A child stretched inside the bar with 10 units of margin on each side.
    auto* inner = f.Rect("Inner", {0, 0}, {1, 1}, {-20, -20}, {0, 0}, bar);
    f.ui->Layout();

    EXPECT_NEAR(f.canvas->scaleFactor(), s, 1e-5);
    ExpectRect(bar->screenRect(), 0, (1920 - 200) * s, 1080 * s, 200 * s);
    ExpectRect(button->screenRect(), (1080 - 350) * s, 50 * s, 300 * s, 100 * s);
    ExpectRect(box->screenRect(), (540 + 40 - 50) * s, (960 - 50) * s, 100 * s, 100 * s);
    ExpectRect(inner->screenRect(), 10 * s, (1920 - 190) * s, 1060 * s, 180 * s);
    ExpectRect(bar->rect(), -540, -200, 1080, 200);  // local, relative to the pivot at its top centre
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutAtScreenSize,
                         ::testing::Values(ScreenCase{1080, 1920, 1.0f}, ScreenCase{540, 960, 0.5f}));

TEST(LayoutTest, OtherAspectsBlendWidthAndHeightFits) {
    // A taller phone (1080x2340): fitting the width gives 1, the height 1.21875; half-way in log space.
    UiFixture f(1080, 2340);
    f.canvas->matchWidthOrHeight = 0.5f;
    auto* full = f.Rect("Full", {0, 0}, {1, 1}, {0, 0});
    f.ui->Layout();
    const float s = std::sqrt(1.0f * 2340.0f / 1920.0f);
    EXPECT_NEAR(f.canvas->scaleFactor(), s, 1e-4);
    // Stretched rectangles still cover the whole screen.
    ExpectRect(full->screenRect(), 0, 0, 1080, 2340);
    EXPECT_NEAR(full->rect().width, 1080 / s, 0.01);

    f.canvas->matchWidthOrHeight = 0;  // fit the width: the canvas is 1080 wide and taller than the reference
    f.ui->Layout();
    EXPECT_NEAR(f.canvas->scaleFactor(), 1, 1e-5);
    EXPECT_NEAR(full->rect().height, 2340, 0.01);
}

TEST(LayoutTest, RotationAndScaleOfTheTransformApplyAroundThePivot) {
    UiFixture f;
    auto* box = f.Rect("Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
    box->transform()->SetLocalEulerAngles({0, 0, 90});
    box->transform()->SetLocalScale({2, 1, 0});  // flat in z, as confetti pieces are
    f.ui->Layout();
    // 400x100 after scaling, turned a quarter: 100 wide, 400 tall, around the screen centre.
    ExpectRect(box->screenRect(), 540 - 50, 960 - 200, 100, 400);
    const Vec2 local = box->ScreenToLocal({540, 960 + 150});
    EXPECT_NEAR(local.x, 75, 0.01);  // 150 up the screen is 75 along the scaled x axis
    EXPECT_NEAR(local.y, 0, 0.01);
}

TEST(LayoutTest, MovingTheTransformMovesTheRectangle) {
    UiFixture f;
    auto* box = f.Rect("Box", {0, 0}, {0, 0}, {100, 100}, {100, 100});
    f.ui->Layout();
    ExpectRect(box->screenRect(), 50, 50, 100, 100);
    box->transform()->SetLocalPosition({300, 100, 0});  // what a tween of the local position does
    f.ui->Layout();
    EXPECT_EQ(box->anchoredPosition(), Vec2(300, 100));
    ExpectRect(box->screenRect(), 250, 50, 100, 100);
}

TEST(LayoutTest, AnImageMadeInCodeGetsARectangleAndItsSpritesSize) {
    // How a confetti piece is made: a new object under a panel, an image, its native size, a local position.
    UiFixture f;
    auto* panel = f.Rect("Panel", {0, 0}, {1, 1}, {0, 0});
    GameObject* piece = f.engine.CreateObject("Piece");
    piece->transform()->SetParent(panel->transform(), false);
    auto* img = piece->AddComponent<Image>();
    ASSERT_NE(img->rectTransform(), nullptr);
    img->sprite = Sprite::Create(std::make_shared<Texture>(32, 16, std::vector<uint8_t>(32 * 16 * 4, 255)));
    img->SetNativeSize();
    piece->transform()->SetLocalPosition({100, 960 + 20, 0});  // 20 above the panel's top edge
    f.ui->Layout();
    ExpectRect(img->rectTransform()->screenRect(), 540 + 100 - 16, 1920 + 20 - 8, 32, 16);
}

TEST(LayoutTest, GridLayoutPlacesCellsAndGrowsItsContent) {
    UiFixture f;
    auto* content = f.Rect("Content", {0, 1}, {1, 1}, {0, 0}, {0, 0}, nullptr, {0.5f, 1});
    auto* grid = content->gameObject()->AddComponent<LayoutGroup>();
    grid->mode = LayoutGroup::Mode::Grid;
    grid->cellSize = {300, 200};
    grid->spacing = {30, 20};
    grid->padding = {15, 15, 10, 10};
    grid->constraintCount = 3;
    grid->fitContent = true;
    RectTransform* cells[7];
    for (int i = 0; i < 7; ++i)
        cells[i] = f.Rect("Cell" + std::to_string(i), {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1}, {}, content);
    f.ui->Layout();
    // Three rows: 10 + 3 * 200 + 2 * 20 + 10.
    EXPECT_NEAR(content->rect().height, 660, 0.01);
    ExpectRect(cells[0]->screenRect(), 15, 1920 - 10 - 200, 300, 200);
    ExpectRect(cells[4]->screenRect(), 15 + 330, 1920 - 10 - 420, 300, 200);
    ExpectRect(cells[6]->screenRect(), 15, 1920 - 10 - 640, 300, 200);
}

TEST(LayoutTest, VerticalLayoutStacksActiveChildrenAndFitsItsHeightToThem) {
    UiFixture f;
    auto* content = f.Rect("Content", {0, 1}, {1, 1}, {0, 0}, {0, 0}, nullptr, {0.5f, 1});
    auto* column = content->gameObject()->AddComponent<LayoutGroup>();
    column->padding = {20, 40, 10, 30};
    column->spacing = {0, 15};
    column->fitContent = true;
    RectTransform* rows[4];
    const float heights[] = {100, 60, 80, 50};
    for (int i = 0; i < 4; ++i)
        rows[i] = f.Rect("Row" + std::to_string(i), {0.5f, 0.5f}, {0.5f, 0.5f}, {1, heights[i]}, {}, content);
    rows[3]->gameObject()->SetActive(false);  // hidden rows take no room
    f.ui->Layout();
    // 10 + 100 + 15 + 60 + 15 + 80 + 30: spacing between rows only, none after the last.
    EXPECT_NEAR(content->rect().height, 310, 0.01);
    ExpectRect(rows[0]->screenRect(), 20, 1920 - 10 - 100, 1080 - 60, 100);
    ExpectRect(rows[2]->screenRect(), 20, 1920 - 10 - 100 - 15 - 60 - 15 - 80, 1080 - 60, 80);
}

TEST(LayoutTest, DrawOrderFollowsTheHierarchyAndCanvasesTheirSortingOrder) {
    UiFixture f;
    auto* back = f.Rect("Back", {0, 0}, {1, 1}, {0, 0});
    auto* front = f.Rect("Front", {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10}, {}, back);
    back->gameObject()->AddComponent<Image>()->color = {1, 0, 0, 1};
    front->gameObject()->AddComponent<Image>()->color = {0, 1, 0, 1};
    // A second canvas, earlier in the scene but sorted above the first.
    GameObject* top = f.engine.CreateObject("Overlay");
    top->transform()->SetAsFirstSibling();
    top->AddComponent<RectTransform>();
    top->AddComponent<Canvas>()->sortingOrder = 5;
    GameObject* cover = f.engine.CreateObject("Cover", top->transform());
    cover->AddComponent<RectTransform>()->sizeDelta = {20, 20};
    cover->AddComponent<Image>()->color = {0, 0, 1, 1};
    RenderModule::Of(f.engine);
    f.Frame();
    const UiDrawList& list = f.ui->drawList();
    ASSERT_EQ(list.vertices.size(), 12u);
    EXPECT_EQ(list.vertices[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(list.vertices[4].color, (Color{0, 1, 0, 1}));
    EXPECT_EQ(list.vertices[8].color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(RenderModule::Of(f.engine).uiDrawList(), &list);  // handed to the renderer
    EXPECT_EQ(list.commands.size(), 1u);                        // one texture, no clip: a single batch
    EXPECT_EQ(list.screenWidth, 1080);

    front->gameObject()->SetActive(false);
    back->GetComponent<Image>()->SetEnabled(false);
    f.Frame();
    EXPECT_EQ(f.ui->drawList().vertices.size(), 4u);
}

// Headless (a renderer that draws no frames) a frame's layout is done by the first read of a result, not at the
// frame's start: a frame nobody reads from lays nothing out. A scroll view on, which reads its rectangles each
// frame, has the frame's start lay out as when frames are drawn.
TEST(LayoutTest, HeadlessTheUiIsLaidOutWhenSomethingReadsIt) {
    struct Case {
        const char* name;
        bool drawn, scrollView;
        float seen;  // the width read in the late step of a frame that widened it from 100 to 200
    };
    for (const Case& c : {Case{"drawn", true, false, 100}, Case{"headless", false, false, 200},
                          Case{"headless, a scroll view on", false, true, 100}}) {
        SCOPED_TRACE(c.name);
        UiFixture f;
        RenderModule::Of(f.engine).drawsFrames = c.drawn;
        auto* rt = f.Rect("Bar", {0, 0}, {0, 0}, {100, 50});
        if (c.scrollView) f.Rect("List", {0, 0}, {1, 1}, {0, 0})->gameObject()->AddComponent<ScrollRect>();
        auto* reader = rt->gameObject()->AddComponent<WidenAndRead>();
        f.Frame();
        EXPECT_NEAR(reader->seen, c.seen, 0.01);
    }
    // Read between frames, headless: the rectangle as it is now, and a tap finds a button made since the
    // last layout where it is.
    UiFixture f;
    RenderModule::Of(f.engine).drawsFrames = false;
    auto* rt = f.Rect("Bar", {0, 0}, {0, 0}, {100, 50}, {300, 300});
    f.Frame();
    rt->sizeDelta = {400, 50};
    f.Frame();
    EXPECT_NEAR(rt->rect().width, 400, 0.01);
    ExpectRect(rt->screenRect(), 100, 275, 400, 50);
    auto* button = f.Rect("Play", {0, 0}, {0, 0}, {200, 100}, {700, 900});
    button->gameObject()->AddComponent<Image>();
    int clicks = 0;
    button->gameObject()->AddComponent<Button>()->AddListener([&] { ++clicks; });
    f.Frame();
    f.Tap({700, 900});
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace sky

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Asset.h"
#include "platform/core/Files.h"
#include "platform/core/Paths.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiFixture.h"

namespace sky {
namespace {

struct SliderCase {
    float min, max;
    bool whole;
    float set;
    float expect;
};

class SliderValue : public ::testing::TestWithParam<SliderCase> {};

TEST_P(SliderValue, IsClampedToTheRangeAndRoundedForWholeNumbers) {
    UiFixture f;
    auto* s = f.Rect("Slider", {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 40})->gameObject()->AddComponent<Slider>();
    const SliderCase c = GetParam();
    s->minValue = c.min;
    s->maxValue = c.max;
    s->wholeNumbers = c.whole;
    s->SetValue(c.set);
    EXPECT_FLOAT_EQ(s->value(), c.expect);
}

INSTANTIATE_TEST_SUITE_P(Cases, SliderValue,
                         ::testing::Values(SliderCase{0, 1, false, 0.25f, 0.25f},  // inside
                                           SliderCase{0, 1, false, 1.02f, 1.0f},   // past the top: the switch's end
                                           SliderCase{0, 1, false, -0.3f, 0.0f},   // below the bottom
                                           SliderCase{0, 10, true, 3.4f, 3.0f},    // whole numbers round
                                           SliderCase{0, 10, true, 3.6f, 4.0f},
                                           SliderCase{0, 5, true, 7.2f, 5.0f},     // and clamp
                                           SliderCase{2, 2, false, 9.0f, 2.0f}));  // an empty range

TEST(SliderTest, RangeChangesReclampAndListenersHearChangesOnly) {
    UiFixture f;
    auto* s = f.Rect("Slider", {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 40})->gameObject()->AddComponent<Slider>();
    s->maxValue = 100;
    std::vector<float> heard;
    s->AddListener([&](float v) { heard.push_back(v); });
    s->SetValue(80);
    s->SetValue(80);  // no change, no call
    s->maxValue = 50;
    EXPECT_FLOAT_EQ(s->value(), 50);
    s->SetRawValue(500);  // as authored data sets it
    EXPECT_FLOAT_EQ(s->value(), 50);
    EXPECT_EQ(heard, (std::vector<float>{80}));
}

TEST(SliderTest, FillFollowsTheValueAndDraggingSetsIt) {
    UiFixture f;
    auto* track = f.Rect("Slider", {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 40});
    track->gameObject()->AddComponent<Image>();
    auto* s = track->gameObject()->AddComponent<Slider>();
    auto* area = f.Rect("FillArea", {0, 0}, {1, 1}, {0, 0}, {}, track);
    auto* fill = f.Rect("Fill", {0, 0}, {1, 1}, {0, 0}, {}, area);
    fill->gameObject()->AddComponent<Image>();
    s->fillRect = fill;
    s->maxValue = 10;
    s->SetValue(2.5f);
    f.Frame();
    EXPECT_NEAR(fill->screenRect().width, 150, 0.01);
    EXPECT_NEAR(fill->screenRect().x, 540 - 300, 0.01);

    // Press at 3/4 of the track, drag to its far end and beyond.
    f.Drag({540 + 150, 960}, {540 + 400, 960});
    EXPECT_FLOAT_EQ(s->value(), 10);
    InputState::Of(f.engine).MouseButton(0, true, {540 + 150, 960});
    f.Frame();
    EXPECT_FLOAT_EQ(s->value(), 7.5f);
    InputState::Of(f.engine).MouseButton(0, false, {540 + 150, 960});
    s->interactable = false;
    f.Drag({540 - 300, 960}, {540 - 200, 960});
    EXPECT_FLOAT_EQ(s->value(), 7.5f);
}

class ScrollTest : public ::testing::Test {
protected:
    UiFixture f;
    ScrollRect* scroll = nullptr;
    RectTransform* content = nullptr;

    void SetUp() override {
        // A 600x800 view over a 600x2000 list, anchored at the top.
        auto* view = f.Rect("Scroll", {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 800});
        view->gameObject()->AddComponent<Image>();
        view->gameObject()->AddComponent<RectMask>();
        scroll = view->gameObject()->AddComponent<ScrollRect>();
        content = f.Rect("Content", {0, 1}, {1, 1}, {0, 2000}, {0, 0}, view, {0.5f, 1});
        scroll->content = content;
        f.Frame();
    }
};

TEST_F(ScrollTest, DragMovesTheContentAndInertiaCarriesItOn) {
    f.Drag({540, 800}, {540, 1100}, 5);
    // With the finger for 300 units, plus the first frame of gliding in the frame of the release.
    const float released = content->anchoredPosition().y;
    EXPECT_GT(released, 300);
    EXPECT_LT(released, 400);
    EXPECT_GT(scroll->velocity().y, 100);
    f.Frame(30);
    EXPECT_GT(content->anchoredPosition().y, released + 20);  // glided on
    f.Frame(600);
    EXPECT_FLOAT_EQ(scroll->velocity().y, 0);  // and came to rest
    EXPECT_LE(content->anchoredPosition().y, 1200 + 0.5f);
}

TEST_F(ScrollTest, DraggingFromAButtonInTheListScrollsWithoutClicking) {
    auto* cell = f.Rect("Cell", {0.5f, 1}, {0.5f, 1}, {500, 150}, {0, -600}, content);
    cell->gameObject()->AddComponent<Image>();
    auto* button = cell->gameObject()->AddComponent<Button>();
    int clicks = 0;
    button->AddListener([&] { ++clicks; });
    f.Frame();
    const Vec2 onCell = cell->LocalToScreen({0, 0});
    f.Drag(onCell, onCell + Vec2(0, 200), 5);
    EXPECT_EQ(clicks, 0);
    EXPECT_GT(content->anchoredPosition().y, 150);
    scroll->StopMovement();  // the cell stays in view
    f.Frame();
    // A small wobble under the drag threshold is still a tap.
    const Vec2 now = cell->LocalToScreen({0, 0});
    f.Drag(now, now + Vec2(4, 3), 2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollTest, PulledPastTheEndItSpringsBack) {
    f.Drag({540, 1100}, {540, 800}, 5);  // pulling down at the top: past the start
    EXPECT_LT(content->anchoredPosition().y, 0);
    EXPECT_GT(content->anchoredPosition().y, -300);  // resisted
    f.Frame(120);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.5);
}

TEST_F(ScrollTest, ClampedStopsAtTheEnds) {
    scroll->movementType = ScrollRect::MovementType::Clamped;
    f.Drag({540, 600}, {540, 1300}, 3, false);
    f.Drag({540, 1300}, {540, 1900}, 3, false);              // past the end while held: it stops there, no give
    EXPECT_NEAR(content->anchoredPosition().y, 1200, 0.01);  // content height - view height
    InputState::Of(f.engine).MouseButton(0, false, {540, 1900});
    f.Frame(60);
    EXPECT_NEAR(content->anchoredPosition().y, 1200, 0.01);
    EXPECT_FLOAT_EQ(scroll->velocity().y, 0);
    EXPECT_NEAR(scroll->normalizedPosition().y, 1, 1e-4);
}

TEST(TextTest, GlyphsLieInTheRectangleAlignedAndWrapped) {
    UiFixture f;
    auto* rt = f.Rect("Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 300});
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->text = "Level 12";
    text->fontSize = 60;
    text->alignment = TextAnchor::MiddleCenter;
    f.Frame();
    const UiDrawList& list = f.ui->drawList();
    ASSERT_EQ(list.vertices.size(), 7u * 4);  // one quad per visible glyph, none for the space
    Vec2 lo(1e9f), hi(-1e9f);
    for (auto& v : list.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
    }
    // Centred in the rectangle, both ways, to within a glyph's side bearing.
    EXPECT_NEAR((lo.x + hi.x) / 2, 540, 4);
    EXPECT_NEAR((lo.y + hi.y) / 2, 960, 12);
    EXPECT_GT(hi.x - lo.x, 150);
    EXPECT_NE(list.commands[0].texture, nullptr);  // the font atlas

    text->text = "one two three four five six seven eight nine ten";
    text->alignment = TextAnchor::UpperLeft;
    const Vec2 size = text->Measure();
    EXPECT_LE(size.x, 600.5f);
    EXPECT_GT(size.y, 2.5f * 60);  // several lines
    text->wrap = false;
    EXPECT_GT(text->Measure().x, 600);
}

TEST(TextTest, BestFitShrinksALongLabelUntilItFits) {
    UiFixture f;
    auto* rt = f.Rect("Name", {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 90});
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->text = "Perfect Start!";
    text->fontSize = 64;
    text->wrap = false;
    f.Frame();
    EXPECT_GT(text->Measure().x, 300);  // too wide at 64
    text->bestFit = true;
    text->minSize = 12;
    const Vec2 fit = text->Measure();
    EXPECT_LE(fit.x, 300.5f);
    EXPECT_LT(text->drawnSize(), 64);
    EXPECT_GE(text->drawnSize(), 30);  // the largest that fits, not any that does
    text->text = "Ok";
    text->Measure();
    EXPECT_EQ(text->drawnSize(), 64);  // fits: never grown or shrunk
    text->minSize = 60;
    text->text = "A very very long racer name";
    text->Measure();
    EXPECT_EQ(text->drawnSize(), 60);  // not below the minimum, even when it still overflows
}

TEST(TextTest, PlainPanelsAroundLabelsShareTheirDrawCommand) {
    UiFixture f;
    auto* back = f.Rect("Back", {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 300});
    back->gameObject()->AddComponent<Image>();
    auto* label = f.Rect("Label", {0, 0}, {1, 1}, {0, 0}, {}, back)->gameObject()->AddComponent<Text>();
    label->text = "Hi";
    f.Rect("Badge", {1, 1}, {1, 1}, {50, 50}, {}, back)->gameObject()->AddComponent<Image>();
    f.Frame();
    const UiDrawList& list = f.ui->drawList();
    ASSERT_EQ(list.commands.size(), 1u);
    const Font& font = *Font::Default();
    EXPECT_EQ(list.commands[0].texture, font.atlas().get());
    // The panels sample the atlas's white texels.
    const Color white = font.atlas()->GetPixel(int(font.whiteUv().x * float(font.atlas()->width())),
                                               int(font.whiteUv().y * float(font.atlas()->height())));
    EXPECT_EQ(white, (Color{1, 1, 1, 1}));
    EXPECT_EQ(list.vertices.front().uv, font.whiteUv());
    EXPECT_EQ(list.vertices.back().uv, font.whiteUv());
}

// A font loaded from its file (mapped, not read) draws the glyphs of the same font read into memory; a file cut
// short, whose table directory points past its end, is refused rather than read there.
TEST(FontTest, AMappedFontDrawsAsTheReadOneAndACutFileIsRefused) {
    const std::string bytes = *Files::Read(Paths::Asset("fonts/DejaVuSans.ttf"));
    auto read = Font::FromBytes(bytes, "DejaVuSans.ttf");
    auto mapped = Font::LoadAsset("fonts/DejaVuSans.ttf");
    const Font::Glyph a = read->GetGlyph('g', 40), b = mapped->GetGlyph('g', 40);
    EXPECT_EQ(a.size, b.size);
    EXPECT_EQ(a.uv, b.uv);
    EXPECT_EQ(a.advance, b.advance);
    EXPECT_GT(a.size.x, 10);
    EXPECT_EQ(read->atlas()->pixels(), mapped->atlas()->pixels());
    EXPECT_EQ(read->Kerning(40, 'A', 'V'), mapped->Kerning(40, 'A', 'V'));
    EXPECT_THROW(Font::FromBytes(bytes.substr(0, 4096), "cut.ttf"), std::runtime_error);
}

TEST(FontTest, AtlasGrowsAndStartsOverKeepingGlyphsWhereTheirUvsSay) {
    auto font = Font::FromBytes(*Files::Read(Paths::Asset("fonts/DejaVuSans.ttf")), "DejaVuSans.ttf");
    auto solidAt = [&](const Font::Glyph& g) {
        // The middle of an "l" is ink.
        const auto& atlas = *font->atlas();
        return atlas
                   .GetPixel(int((g.uv.x + g.uv.z) / 2 * float(atlas.width())),
                             int((g.uv.y + g.uv.w) / 2 * float(atlas.height())))
                   .a > 0.9f;
    };
    EXPECT_TRUE(solidAt(font->GetGlyph('l', 120)));
    const int first = font->atlas()->width();
    for (int px = 20; px <= 200; px += 4)
        for (uint32_t c = 'A'; c <= 'Z'; ++c)
            font->GetGlyph(c, px);
    EXPECT_GT(font->atlas()->width(), first);
    EXPECT_TRUE(solidAt(font->GetGlyph('l', 120)));  // placed before the growth, moved uvs
    const uint32_t generation = font->atlasGeneration();
    for (int px = 40; px <= 256 && font->atlasGeneration() == generation; px += 1)
        for (uint32_t c = 'a'; c <= 'z'; ++c)
            font->GetGlyph(c, px);
    EXPECT_GT(font->atlasGeneration(), generation);  // full at the largest size: started over
    EXPECT_TRUE(solidAt(font->GetGlyph('l', 120)));
    const Vec2 w = font->whiteUv();
    EXPECT_EQ(
        font->atlas()->GetPixel(int(w.x * float(font->atlas()->width())), int(w.y * float(font->atlas()->height()))),
        (Color{1, 1, 1, 1}));
    EXPECT_THROW(Font::FromBytes("not a font at all", "bad.ttf"), std::runtime_error);
}

TEST(TextTest, OutlineAndShadowDrawBehindTheLetters) {
    UiFixture f;
    auto* rt = f.Rect("Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 300});
    auto* text = rt->gameObject()->AddComponent<Text>();
    text->text = "GO";
    text->color = {1, 1, 0, 1};
    text->outlineWidth = 4;
    text->shadowOffset = {6, -6};
    f.Frame();
    const UiDrawList& list = f.ui->drawList();
    // Per letter: the shadow, the outline as eight copies on a ring, the letter; from the next frame at the
    // same opacity, the outline is one quad whose bitmap holds the ring of copies.
    ASSERT_EQ(list.vertices.size(), 2u * 4 * (1 + 8 + 1));
    f.Frame();
    ASSERT_EQ(list.vertices.size(), 2u * 4 * (1 + 1 + 1));
    EXPECT_EQ(list.vertices.front().color, text->shadowColor);
    EXPECT_EQ(list.vertices[8].color, text->outlineColor);
    // The first letter's outline reaches past it by the outline's width and the bitmap's spare texel or two.
    const float past = list.vertices[16].position.x - list.vertices[8].position.x;
    EXPECT_GE(past, text->outlineWidth);
    EXPECT_LT(past, text->outlineWidth * 2.5f);
    // While the opacity changes from frame to frame (a fade), the copies again.
    for (float fade : {0.9f, 0.8f}) {
        text->color.a = text->outlineColor.a = fade;
        f.Frame();
        EXPECT_EQ(list.vertices.size(), 2u * 4 * (1 + 8 + 1)) << fade;
    }
    f.Frame();
    EXPECT_EQ(list.vertices.size(), 2u * 4 * (1 + 1 + 1));
    EXPECT_EQ(list.vertices.back().color, text->color);
}

TEST(TextTest, DrawnAtScreenPixelSizeSoSmallScreensUseSmallerGlyphs) {
    // One engine at a time: each screen size in its own fixture.
    auto glyphHeight = [](int width, int height) {
        UiFixture f(width, height);
        auto* text = f.Rect("Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 300})->gameObject()->AddComponent<Text>();
        text->text = "W";
        text->fontSize = 80;
        f.Frame();
        const UiDrawList& l = f.ui->drawList();
        return l.vertices[2].position.y - l.vertices[0].position.y;
    };
    const float big = glyphHeight(1080, 1920);
    const float small = glyphHeight(540, 960);
    EXPECT_GT(big, 50);
    EXPECT_NEAR(small, big / 2, 1.0);
}

TEST(ImageTest, NineSliceKeepsCornersAndNativeSizeUsesTheSprite) {
    UiFixture f;
    auto texture = std::make_shared<Texture>(64, 64, std::vector<uint8_t>(64 * 64 * 4, 255));
    auto sprite = Sprite::Create(texture, {0, 0, 64, 64}, {16, 16, 16, 16});
    auto* rt = f.Rect("Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200});
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->sprite = sprite;
    img->imageType = Image::ImageType::Sliced;
    f.Frame();
    const UiDrawList& list = f.ui->drawList();
    ASSERT_EQ(list.vertices.size(), 9u * 4);
    // Bottom-left piece: 16x16 units on screen, the sprite's corner 16x16 texels.
    const UiVertex* corner = &list.vertices[0];
    EXPECT_NEAR(corner[2].position.x - corner[0].position.x, 16, 1e-3);
    EXPECT_NEAR(corner[2].position.y - corner[0].position.y, 16, 1e-3);
    EXPECT_NEAR(corner[0].uv.x, 0, 1e-6);
    EXPECT_NEAR(corner[0].uv.y, 1, 1e-6);  // bottom of the picture: its last row
    EXPECT_NEAR(corner[2].uv.x, 0.25, 1e-6);
    // Centre piece stretched to fill the rest.
    const UiVertex* middle = &list.vertices[16];
    EXPECT_NEAR(middle[2].position.x - middle[0].position.x, 400 - 32, 1e-3);

    img->imageType = Image::ImageType::Filled;
    img->fillAmount = 0.25f;
    f.Frame();
    ASSERT_EQ(list.vertices.size(), 4u);
    EXPECT_NEAR(list.vertices[2].position.x - list.vertices[0].position.x, 100, 1e-3);
    EXPECT_NEAR(list.vertices[2].uv.x, 0.25, 1e-6);

    img->SetNativeSize();
    f.Frame();
    EXPECT_NEAR(rt->screenRect().width, 64, 1e-3);
    EXPECT_NEAR(rt->screenRect().height, 64, 1e-3);
}

// A ring picture (see-through inside and at the corners) drawn large goes as the parts of it that show:
// every visible texel lies in one of the quads, each quad maps screen to picture as the whole rectangle
// does, and the quads leave out much of the rectangle. Drawn small, it is one quad again.
TEST(ImageTest, AMostlySeeThroughPictureDrawsAsThePartsThatShow) {
    UiFixture f;
    constexpr int n = 128;
    std::vector<uint8_t> px(size_t(n) * n * 4, 255);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float r = std::hypot(float(x) + 0.5f - n / 2.0f, float(y) + 0.5f - n / 2.0f);
            px[(size_t(y) * n + size_t(x)) * 4 + 3] = r >= 46 && r <= 60 && y < 100 ? 255 : 0;  // open at the bottom
        }
    px[(size_t(111) * n + 63) * 4 + 3] = 255;  // a dot alone, at the corner of a cell (16 texels a side)
    auto sprite = Sprite::Create(std::make_shared<Texture>(n, n, std::move(px)));
    auto* rt = f.Rect("Wheel", {0.5f, 0.5f}, {0.5f, 0.5f}, {512, 512});
    rt->gameObject()->AddComponent<Image>()->sprite = sprite;
    f.Frame();
    const UiDrawList& list = f.ui->drawList();
    const UiRect whole = rt->screenRect();
    ASSERT_GT(list.vertices.size(), 4u);
    float area = 0;
    for (size_t q = 0; q < list.vertices.size(); q += 4) {
        const UiVertex* v = &list.vertices[q];
        area += (v[2].position.x - v[0].position.x) * (v[2].position.y - v[0].position.y);
        for (int k = 0; k < 4; ++k) {
            EXPECT_NEAR(v[k].uv.x, (v[k].position.x - whole.x) / whole.width, 1e-4);
            EXPECT_NEAR(v[k].uv.y, 1 - (v[k].position.y - whole.y) / whole.height, 1e-4);
        }
    }
    EXPECT_LT(area, 0.7f * whole.width * whole.height);
    const std::vector<uint8_t>& texels = sprite->texture->pixels();
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            if (texels[(size_t(y) * n + size_t(x)) * 4 + 3] == 0) continue;
            // Bilinear filtering carries a texel a texel's width out: that much around it must be drawn.
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const Vec2 uv((float(x + dx) + 0.5f) / n, (float(y + dy) + 0.5f) / n);
                    if (uv.x < 0 || uv.x > 1 || uv.y < 0 || uv.y > 1) continue;
                    bool inside = false;
                    for (size_t q = 0; q < list.vertices.size() && !inside; q += 4) {
                        const UiVertex* v = &list.vertices[q];
                        inside = uv.x >= v[0].uv.x && uv.x <= v[2].uv.x && uv.y <= v[0].uv.y && uv.y >= v[2].uv.y;
                    }
                    ASSERT_TRUE(inside) << "around texel " << x << ", " << y << " is left out";
                }
        }

    rt->sizeDelta = {96, 96};
    f.Frame();
    EXPECT_EQ(list.vertices.size(), 4u);
}

TEST(ImageTest, SpriteFilesAndBadOnes) {
    auto sprite = Assets::Load<Sprite>("textures/ui/rounded.json");
    EXPECT_GT(sprite->border.x, 0);
    EXPECT_EQ(sprite->size(), Vec2(sprite->texture->width(), sprite->texture->height()));
    EXPECT_THROW(Sprite::LoadAsset("textures/ui/no_such.json"), std::runtime_error);
}

}  // namespace
}  // namespace sky

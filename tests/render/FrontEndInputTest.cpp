// The SDL front end turns window events into the game's input: window points to pixels with the origin at
// the bottom-left, touches in the same frame of reference, keys, and the close button.
#include <SDL.h>

#include "platform/input/Input.h"
#include "tests/render/OffscreenFixture.h"

namespace sky::test {
namespace {

class FrontEndInputTest : public OffscreenFixture {
protected:
    void SetUp() override {
        Open(540, 960);
        InputState::Reset();
    }
    void TearDown() override {
        InputState::Reset();
        OffscreenFixture::TearDown();
    }
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
};

TEST_F(FrontEndInputTest, MouseTouchAndKeysReachTheInputState) {
    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 100;
    down.button.y = 200;  // from the top of the window
    Push(down);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_A;
    Push(key);
    ASSERT_TRUE(frontEnd->PumpEvents());
    InputState::BeginFrame();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vec2(100, 960 - 200));
    EXPECT_TRUE(Input::GetKey(KeyCode::A));

    SDL_Event up = down;
    up.type = SDL_MOUSEBUTTONUP;
    Push(up);
    SDL_Event finger{};
    finger.type = SDL_FINGERDOWN;
    finger.tfinger.fingerId = 7;
    finger.tfinger.x = 0.5f;
    finger.tfinger.y = 0.25f;  // normalised, from the top
    Push(finger);
    ASSERT_TRUE(frontEnd->PumpEvents());
    InputState::BeginFrame();
    EXPECT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::mousePosition(), Vec2(270, 720));
}

TEST_F(FrontEndInputTest, ClosingTheWindowEndsTheLoop) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_FALSE(frontEnd->PumpEvents());
}

}  // namespace
}  // namespace sky::test

/*
 * Checks how raw input turns into the touches, held keys and window state that a game reads once
 * per frame. Input arrives two ways: the inject calls script fingers and keys directly, while
 * push() puts SDL events on SDL's own queue. Either way a test queues its input first, runs
 * frame() and only then reads the result, so the number of frames between two checks is part of
 * what is tested. Touches are read by index, and an index can pass to another finger once an
 * earlier one has gone.
 */
#include <SDL2/SDL.h>

#include "tests/input/input_fixture.h"

namespace sky::test {
namespace {

// SDL_PushEvent copies the event and returns 1 only when it was queued; 0 means an event filter
// dropped it and a negative value is an error. A failed ASSERT leaves just this helper, so the
// calling test still runs on.
void push(SDL_Event event) {
  ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
}

// The default `which` of 0 stands for an ordinary mouse; SDL_TOUCH_MOUSEID marks a mouse event
// that SDL derived from a finger.
SDL_Event mouse_button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event event{};
  event.type = type;
  event.button.button = button;
  event.button.which = which;
  event.button.x = x;
  event.button.y = y;
  return event;
}

// The state mask always says the left button is down, even for a motion sent after the release, so
// a test that expects no touch then depends on the button events and not on this mask.
SDL_Event mouse_motion(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.x = x;
  event.motion.y = y;
  event.motion.state = SDL_BUTTON_LMASK;
  return event;
}

// For a size change data1 and data2 are the new width and height; the focus, minimize and restore
// events leave them at 0.
SDL_Event window_event(Uint8 what, int data1 = 0, int data2 = 0) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.event = what;
  event.window.data1 = data1;
  event.window.data2 = data2;
  return event;
}

using InputTouch = InputFixture;
using InputKeys = InputFixture;
using InputWindow = InputFixture;

TEST_F(InputTouch, OneFingerGoesThroughItsPhasesWithItsMovementPerFrame) {
  input.inject_touch_down(1, 100, 200);
  frame();
  ASSERT_EQ(input.touch_count(), 1);
  EXPECT_EQ(input.touch(0).finger_id, 1);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input.touch(0).position, glm::vec2(100, 200));
  EXPECT_EQ(input.touch(0).delta, glm::vec2(0, 0));

  frame();
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(input.touch(0).delta, glm::vec2(0, 0));

  // The delta is taken from the last frame's position: 130 - 100 = 30 and 190 - 200 = -10.
  input.inject_touch_move(1, 130, 190);
  frame();
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input.touch(0).delta, glm::vec2(30, -10));

  // Two moves between frames add up to one movement.
  input.inject_touch_move(1, 140, 190);
  // The first move alone would give (10, 0); measured from (130, 190) to the last position (150,
  // 185) the frame gives (20, -5).
  input.inject_touch_move(1, 150, 185);
  frame();
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input.touch(0).delta, glm::vec2(20, -5));

  frame();
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Stationary);
  EXPECT_EQ(input.touch(0).delta, glm::vec2(0, 0));

  // Lifting carries no position, so the ended touch keeps the last one it had, and it stays
  // readable for exactly one frame.
  input.inject_touch_up(1);
  frame();
  ASSERT_EQ(input.touch_count(), 1);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(input.touch(0).position, glm::vec2(150, 185));

  frame();
  EXPECT_EQ(input.touch_count(), 0);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Canceled) << "out of range reads as a blank touch";
}

// Finger 5 lands before finger 3, so an order by finger id would swap the two and fail here.
TEST_F(InputTouch, TouchesKeepTheOrderTheyBeganInAndCloseUpWhenOneEnds) {
  input.inject_touch_down(5, 100, 100);
  frame();
  input.inject_touch_down(3, 900, 100);
  input.inject_touch_move(5, 110, 100);
  frame();
  ASSERT_EQ(input.touch_count(), 2);
  EXPECT_EQ(input.touch(0).finger_id, 5);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input.touch(1).finger_id, 3);
  EXPECT_EQ(input.touch(1).phase, TouchPhase::Began);

  // The ended touch still holds index 0 for its last frame; only in the frame after does finger 3
  // move down from index 1 to 0.
  input.inject_touch_up(5);
  frame();
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(input.touch(1).phase, TouchPhase::Stationary);

  frame();
  ASSERT_EQ(input.touch_count(), 1);
  EXPECT_EQ(input.touch(0).finger_id, 3);
}

// Both events are queued before one frame, yet the release shows a frame later, so code that polls
// once per frame cannot miss the tap.
TEST_F(InputTouch, ATapBetweenTwoFramesShowsBeganThenEnded) {
  input.inject_touch_down(0, 540, 960);
  input.inject_touch_up(0);
  frame();
  ASSERT_EQ(input.touch_count(), 1);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input.touch(0).position, glm::vec2(540, 960));
  frame();
  ASSERT_EQ(input.touch_count(), 1);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(input.touch(0).position, glm::vec2(540, 960));
  frame();
  EXPECT_EQ(input.touch_count(), 0);
}

// A quick first swipe can land and move between the same two frames: the move is not lost.
TEST_F(InputTouch, AMoveThatCameWithTheTouchShowsInTheNextFrameFromWhereItBegan) {
  input.inject_touch_down(0, 300, 900);
  input.inject_touch_move(0, 340, 905);
  frame();
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input.touch(0).delta, glm::vec2(0, 0));
  frame();
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input.touch(0).delta, glm::vec2(40, 5));

  // Finger 0 is still down, so the new finger reads at index 1. Its first move of -20 is held over
  // from the Began frame and joins the next one of -10: 770 - 800 = -30.
  input.inject_touch_down(1, 800, 900);
  input.inject_touch_move(1, 780, 900);
  frame();
  input.inject_touch_move(1, 770, 900);
  frame();
  EXPECT_EQ(input.touch(1).phase, TouchPhase::Moved);
  EXPECT_EQ(input.touch(1).delta, glm::vec2(-30, 0)) << "both moves since it began";
  frame();
  EXPECT_EQ(input.touch(1).phase, TouchPhase::Stationary);
  EXPECT_EQ(input.touch(1).delta, glm::vec2(0, 0));
}

// The comparison is exact and the width is odd, so a pixel position that went through a fraction
// of 1081 and back would have to survive the rounding.
TEST_F(InputTouch, ScriptedFingersStayOnExactPixels) {
  input.set_screen_size(1081, 1920);
  input.inject_touch_down(0, 540, 333);
  frame();
  EXPECT_EQ(input.touch(0).position, glm::vec2(540, 333));
}

TEST_F(InputTouch, TheLeftMouseButtonStandsForATouch) {
  push(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 5, 5));
  // Counting this one as well would turn a single real finger into two touches.
  push(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20,
                    SDL_TOUCH_MOUSEID));  // made by SDL from a touch
  frame();
  EXPECT_EQ(input.touch_count(), 0);

  push(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
  frame();
  ASSERT_EQ(input.touch_count(), 1);
  EXPECT_EQ(input.touch(0).finger_id, 0);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Began);
  EXPECT_EQ(input.touch(0).position, glm::vec2(10, 20));

  push(mouse_motion(25, 18));
  frame();
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(input.touch(0).delta, glm::vec2(15, -2));

  push(mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 25, 18));
  frame();
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Ended);
  push(mouse_motion(40, 40));
  frame();
  EXPECT_EQ(input.touch_count(), 0) << "a mouse moving with no button held is no touch";
}

// 0.25 of 1000 is 250 and 0.5 of 2000 is 1000, both exact in binary. The touch reports the
// finger's id, 42, and not the device's, 7.
TEST_F(InputTouch, RealFingersAreScaledFromFractionsToScreenPixels) {
  input.set_screen_size(1000, 2000);
  SDL_Event down{};
  down.type = SDL_FINGERDOWN;
  down.tfinger.touchId = 7;
  down.tfinger.fingerId = 42;
  down.tfinger.x = 0.25f;
  down.tfinger.y = 0.5f;
  push(down);
  frame();
  ASSERT_EQ(input.touch_count(), 1);
  EXPECT_EQ(input.touch(0).finger_id, 42);
  EXPECT_EQ(input.touch(0).position, glm::vec2(250, 1000));
}

TEST_F(InputKeys, EachKeyIsHeldFromItsPressToItsRelease) {
  const Key keys[] = {Key::A, Key::D, Key::Left, Key::Right};
  for (const Key key : keys) {
    SCOPED_TRACE(static_cast<int>(key));
    input.inject_key(key, true);
    frame();
    // Checks all four keys each round, so a press that also set a neighbour would show; the
    // release below leaves a clean state for the next key.
    for (const Key other : keys) EXPECT_EQ(input.key_held(other), other == key);
    frame();
    EXPECT_TRUE(input.key_held(key)) << "held across frames without repeats";
    input.inject_key(key, false);
    frame();
    EXPECT_FALSE(input.key_held(key));
  }
}

TEST_F(InputKeys, OtherKeysHoldNothing) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.sym = SDLK_w;
  push(event);
  frame();
  for (const Key key : {Key::A, Key::D, Key::Left, Key::Right}) EXPECT_FALSE(input.key_held(key));
}

// The hint teaches the input last used: a key makes it the keyboard, a finger the touch screen, and the
// mouse, which stands for a finger on a desktop, changes neither. With no touch screen known (as here)
// the keyboard is assumed until one of them comes.
TEST_F(InputKeys, TheKeyboardIsInUseUntilAFingerAndAgainAfterAKey) {
  frame();
  EXPECT_TRUE(input.keyboard_in_use());
  input.inject_touch_down(1, 10, 10);
  input.inject_touch_up(1);
  frame();
  EXPECT_FALSE(input.keyboard_in_use()) << "a finger";
  push(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
  push(mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 10, 20));
  frame();
  EXPECT_FALSE(input.keyboard_in_use()) << "the mouse";
  // Space is not one of the four keys that can be held, but it still switches the hint back to the
  // keyboard.
  SDL_Event other_key{};
  other_key.type = SDL_KEYDOWN;
  other_key.key.keysym.sym = SDLK_SPACE;
  push(other_key);
  frame();
  EXPECT_TRUE(input.keyboard_in_use()) << "any key";
  push(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20));
  frame();
  EXPECT_TRUE(input.keyboard_in_use()) << "the mouse";
}

// No key release or finger lift is ever injected here: losing focus alone has to clear both, since
// the real release may go to another window. The finger reads Canceled rather than Ended for one
// frame and then disappears.
TEST_F(InputWindow, LosingFocusPausesAndLetsGoOfFingersAndKeys) {
  input.inject_key(Key::A, true);
  input.inject_touch_down(0, 100, 100);
  frame();
  input.inject_touch_move(0, 120, 100);
  frame();
  EXPECT_FALSE(input.app_in_background());

  push(window_event(SDL_WINDOWEVENT_FOCUS_LOST));
  frame();
  EXPECT_TRUE(input.app_in_background());
  EXPECT_FALSE(input.key_held(Key::A));
  ASSERT_EQ(input.touch_count(), 1);
  EXPECT_EQ(input.touch(0).phase, TouchPhase::Canceled);
  frame();
  EXPECT_EQ(input.touch_count(), 0);

  push(window_event(SDL_WINDOWEVENT_FOCUS_GAINED));
  frame();
  EXPECT_FALSE(input.app_in_background());
  // Minimizing and restoring are tested without any focus event, so each pair has to switch the
  // background state by itself.
  push(window_event(SDL_WINDOWEVENT_MINIMIZED));
  frame();
  EXPECT_TRUE(input.app_in_background());
  push(window_event(SDL_WINDOWEVENT_RESTORED));
  frame();
  EXPECT_FALSE(input.app_in_background());
}

TEST_F(InputWindow, ResizeSetsTheScreenSizeAndClosingAsksToQuit) {
  EXPECT_EQ(input.screen_width(), 1080);
  // A size set directly reads back without a frame, while the one from the window event is read
  // after the frame that handles it.
  input.set_screen_size(720, 1280);
  EXPECT_EQ(input.screen_width(), 720);
  EXPECT_EQ(input.screen_height(), 1280);
  push(window_event(SDL_WINDOWEVENT_SIZE_CHANGED, 1081, 1920));
  frame();
  EXPECT_EQ(input.screen_width(), 1081);
  EXPECT_EQ(input.screen_height(), 1920);

  // Closing only raises a flag to be polled; the frame that takes in the quit event still returns
  // normally.
  EXPECT_FALSE(input.quit_requested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  frame();
  EXPECT_TRUE(input.quit_requested());
}

}  // namespace
}  // namespace sky::test

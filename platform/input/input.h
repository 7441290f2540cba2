#pragma once
// Input over SDL2: touches with their phases and movement, keys held, joysticks feeding action sets,
// the screen size, quit requests and whether the app went to the background. `poll` (frame step 1)
// reads the SDL event queue, so the input is the only reader of it; action notifications go out there,
// on the main thread.
// It initialises SDL's events and joystick parts itself, not video: the window is
// someone else's, and with no window (headless) everything works from injected events.
// Touches: the left mouse button stands for a touch on a desktop (finger id 0); a touch that begins and
// ends between the same two frames shows its began phase in one frame and its ended phase in the next, and
// one that begins and moves between them shows began, then moved with the whole movement since it began.
// Automation: the inject_* calls go through the SDL event queue and SDL's virtual joysticks, so they take
// the same road as real devices and show up at the next `poll`. Joystick states are sampled there, as a
// real device's are: a hat or button pressed and released between the same two frames is not seen.
// A scripted tap (the `press` command) is `inject_touch_down(id, x, y)` then `inject_touch_up(id)` at
// the button's centre, with or without a frame in between.
#include <glm/vec2.hpp>

#include <cstdint>
#include <memory>
#include <string>

#include "engine/system.h"

namespace sky {

class InputActionAsset;

enum class Key { A, D, Left, Right };
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
enum class Hat { Centered, Left, Right, Up, Down };

struct Touch {
  int64_t finger_id = -1;
  glm::vec2 position{0.0f};  // window pixels, origin top left
  glm::vec2 delta{0.0f};     // movement since the last frame; zero in the began phase
  glm::vec2 start{0.0f};     // where it began
  TouchPhase phase = TouchPhase::Canceled;
};

struct InputDesc {
  int screen_width = 1080;  // pixels, until the app or a window resize says otherwise
  int screen_height = 1920;
};

class Input final : public System {
 public:
  explicit Input(InputDesc desc = {});
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
  ~Input() override;

  // Reads the events since the last frame and delivers joystick action notifications.
  void poll(World& world) override;

  // --- what the game reads
  int touch_count() const;
  // The touch at `index` in the order the touches began; a canceled blank one when out of range.
  Touch touch(int index) const;
  bool key_held(Key key) const;
  // The player steers by keyboard rather than by touch, judged by which of the two was used last: a key
  // makes it true, a finger on a touch screen (or a scripted one) false; the mouse counts as neither.
  // Before either, true unless SDL knows a touch screen (a phone, a tablet, a touch laptop).
  bool keyboard_in_use() const;
  int screen_width() const;
  int screen_height() const;
  void set_screen_size(int width, int height);
  // The window was closed or the OS asked the app to end.
  bool quit_requested() const;
  // The window lost focus, was minimised or hidden (a browser tab out of sight), or the OS sent the app
  // to the background.
  bool app_in_background() const;

  // --- automation, called between frames
  void inject_key(Key key, bool down);
  void inject_touch_down(int id, float x, float y);
  void inject_touch_move(int id, float x, float y);
  void inject_touch_up(int id);
  // Attaches an SDL virtual joystick (one hat, 32 buttons) that keeps exactly this name; later hat and
  // button calls act on the last one attached. False, with a log line, when SDL refuses.
  bool attach_virtual_joystick(const std::string& name);
  // False, with a log line, when no virtual joystick is attached.
  bool set_virtual_hat(Hat hat);
  // `hid_number` counts from 1, as `/buttonN` in a control path does; false when out of range.
  bool set_virtual_button(int hid_number, bool down);

 private:
  friend class InputActionAsset;
  void attach(InputActionAsset& asset);
  void detach(InputActionAsset& asset);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sky

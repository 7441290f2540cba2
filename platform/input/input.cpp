#include "platform/input/input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "base/log.h"
#include "platform/input/input_actions.h"
#include "platform/input/joystick_name.h"

namespace sky {
namespace {

// Touches injected by the automation come from this made-up touch device and carry window pixels, not
// SDL's 0..1 fractions: a scripted finger on the exact half width must stay there, and a round trip
// through a fraction would move it by a rounding error.
constexpr SDL_TouchID k_scripted_touch = 0x736b7964756f;
// The mouse is kept apart from SDL's touch devices under SDL's own id for it; SDL's touch events made
// from the mouse (and mouse events made from touches) are skipped, so nothing counts twice.
constexpr SDL_TouchID k_mouse_touch = SDL_MOUSE_TOUCHID;
// Also the highest button number `set_virtual_button` accepts, since its numbers start at 1.
constexpr int k_virtual_buttons = 32;
// `keys` is indexed by the value of `Key` itself, so a new key needs a larger count here as well
// as a case in `codes` and in `key_of`.
constexpr size_t k_key_count = 4;

struct KeyCodes {
  SDL_Keycode sym;
  SDL_Scancode scancode;
};

// Used for injected keys only. The handler reads just `sym`; the scancode is filled in so that the
// event is complete for anything else that looks at it.
KeyCodes codes(Key key) {
  switch (key) {
    case Key::A:
      return {SDLK_a, SDL_SCANCODE_A};
    case Key::D:
      return {SDLK_d, SDL_SCANCODE_D};
    case Key::Left:
      return {SDLK_LEFT, SDL_SCANCODE_LEFT};
    case Key::Right:
      return {SDLK_RIGHT, SDL_SCANCODE_RIGHT};
  }
  return {SDLK_UNKNOWN, SDL_SCANCODE_UNKNOWN};
}

// By the key's meaning, not its place: the key marked A steers on any keyboard layout.
std::optional<Key> key_of(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_a:
      return Key::A;
    case SDLK_d:
      return Key::D;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    default:
      // Other keys change nothing in `keys`, though the handler still takes them as proof of a
      // keyboard.
      return std::nullopt;
  }
}

// Bindings name a joystick as the device reports itself; SDL's tidied name is the last resort, and
// the exact one for virtual joysticks, whose given name SDL keeps untouched.
std::string raw_name(SDL_Joystick* joystick) {
  // A joystick without a device path, or whose path yields no name, falls through to SDL's name.
  if (const char* path = SDL_JoystickPath(joystick)) {
    if (auto name = evdev_name(path)) return *name;
  }
  const char* name = SDL_JoystickName(joystick);
  return name ? name : "";
}

struct TouchState {
  SDL_TouchID device;
  int64_t finger;
  glm::vec2 position;
  glm::vec2 start;
  glm::vec2 last_position;  // where it was when the last frame read it
  TouchPhase phase;
  std::optional<TouchPhase> end_next_frame;  // an end that came in the frame the touch began
};

// A pending end counts as finished although the phase still reads Began. Later moves and releases
// then pass the touch by, and a new press of the same finger gets an entry of its own.
bool finished(const TouchState& touch) {
  return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled ||
         touch.end_next_frame.has_value();
}

struct JoystickState {
  SDL_Joystick* handle = nullptr;
  std::string layout;
  // The last reported value, which `hat_changed` compares with the new one to find what was
  // pressed or released.
  Uint8 hat = SDL_HAT_CENTERED;
  std::set<int> buttons_down;  // HID numbers
};

}  // namespace

struct Input::Impl {
  bool events_ready = false;
  bool joysticks_ready = false;
  int width = 0;
  int height = 0;
  bool quit = false;
  bool focus_lost = false;
  bool minimized = false;
  bool os_background = false;
  bool hidden = false;  // the window is out of sight (in a browser: the page's tab is)
  std::array<bool, k_key_count> keys{};
  std::optional<bool> keyboard;  // by the last key or finger; unknown until one of them comes
  std::vector<TouchState> touches;
  std::map<SDL_JoystickID, JoystickState> joysticks;
  std::vector<SDL_JoystickID> virtual_joysticks;  // attached here, detached at the end
  std::vector<InputActionAsset*> assets;

  void begin_frame();
  void handle(const SDL_Event& event);
  TouchState* active_touch(SDL_TouchID device, int64_t finger);
  void touch_down(SDL_TouchID device, int64_t finger, glm::vec2 position);
  void touch_move(SDL_TouchID device, int64_t finger, glm::vec2 position);
  void touch_up(SDL_TouchID device, int64_t finger, std::optional<glm::vec2> position);
  void cancel_everything();
  glm::vec2 finger_position(const SDL_TouchFingerEvent& finger) const;
  JoystickState* open_joystick(int device_index);
  void close_joystick(SDL_JoystickID id);
  void hat_changed(JoystickState& joystick, Uint8 value);
  void route(const std::string& layout, std::string_view control, bool pressed);
  JoystickState* last_virtual();
};

void Input::Impl::begin_frame() {
  std::erase_if(touches, [](const TouchState& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (TouchState& touch : touches) {
    // A touch shows no movement in the frame it began, so a move that came with it (a quick first swipe)
    // is shown now, measured from where the touch began.
    const bool moved_as_it_began = touch.phase == TouchPhase::Began && touch.position != touch.start;
    touch.last_position = moved_as_it_began ? touch.start : touch.position;
    touch.phase =
        touch.end_next_frame.value_or(moved_as_it_began ? TouchPhase::Moved : TouchPhase::Stationary);
    touch.end_next_frame.reset();
  }
}

// The pointer goes into the `touches` vector, so it must not be kept across a press or
// `begin_frame`, which can move the elements.
TouchState* Input::Impl::active_touch(SDL_TouchID device, int64_t finger) {
  for (TouchState& touch : touches) {
    if (touch.device == device && touch.finger == finger && !finished(touch)) return &touch;
  }
  return nullptr;
}

void Input::Impl::touch_down(SDL_TouchID device, int64_t finger, glm::vec2 position) {
  if (active_touch(device, finger)) {
    if (device == k_scripted_touch)
      log_warning("touch down " + std::to_string(finger) + ": that finger is down");
    return;
  }
  touches.push_back({.device = device,
                     .finger = finger,
                     .position = position,
                     .start = position,
                     .last_position = position,
                     .phase = TouchPhase::Began,
                     .end_next_frame = std::nullopt});
}

void Input::Impl::touch_move(SDL_TouchID device, int64_t finger, glm::vec2 position) {
  TouchState* touch = active_touch(device, finger);
  if (!touch) {
    if (device == k_scripted_touch)
      log_warning("touch move " + std::to_string(finger) + ": no such finger down");
    return;
  }
  touch->position = position;
  // Began holds for its whole frame, otherwise a finger that lands and slides at once would never
  // be seen landing. Its position still follows the move.
  if (touch->phase != TouchPhase::Began) {
    // Measured against the last frame, not the last event: a finger that goes from 10 to 15 and
    // back to 10 within one frame reads Stationary.
    touch->phase = position != touch->last_position ? TouchPhase::Moved : TouchPhase::Stationary;
  }
}

void Input::Impl::touch_up(SDL_TouchID device, int64_t finger, std::optional<glm::vec2> position) {
  TouchState* touch = active_touch(device, finger);
  if (!touch) {
    if (device == k_scripted_touch)
      log_warning("touch up " + std::to_string(finger) + ": no such finger down");
    return;
  }
  // The place of the release counts as the last movement, so it shows in the delta of the Ended
  // frame.
  if (position) touch->position = *position;
  // An end in the first frame waits for `begin_frame`; set at once, it would overwrite Began
  // before anyone could read it.
  if (touch->phase == TouchPhase::Began) {
    touch->end_next_frame = TouchPhase::Ended;
  } else {
    touch->phase = TouchPhase::Ended;
  }
}

// Focus gone means no more releases will come for what is held: end it all now rather than leave a
// finger or a key stuck.
void Input::Impl::cancel_everything() {
  for (TouchState& touch : touches) {
    // A touch that has already ended keeps its Ended, even when that end is still waiting for the
    // next frame.
    if (finished(touch)) continue;
    if (touch.phase == TouchPhase::Began) {
      touch.end_next_frame = TouchPhase::Canceled;
    } else {
      touch.phase = TouchPhase::Canceled;
    }
  }
  // Joysticks are left alone here: the hint set in the constructor keeps their events coming
  // without focus, so their releases still arrive.
  keys.fill(false);
}

glm::vec2 Input::Impl::finger_position(const SDL_TouchFingerEvent& finger) const {
  if (finger.touchId == k_scripted_touch) return {finger.x, finger.y};
  // SDL's fractions become window pixels, as for the mouse: 0.25 on a window 800 wide gives x 200.
  return {finger.x * static_cast<float>(width), finger.y * static_cast<float>(height)};
}

JoystickState* Input::Impl::open_joystick(int device_index) {
  const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(device_index);
  if (id < 0) return nullptr;
  // A virtual joystick is opened as it is attached, and its added event then arrives at a later
  // `poll`. Finding it here keeps its state and avoids a second open that nothing would close.
  if (auto it = joysticks.find(id); it != joysticks.end()) return &it->second;
  SDL_Joystick* handle = SDL_JoystickOpen(device_index);
  if (!handle) {
    log_warning(std::string("joystick could not be opened: ") + SDL_GetError());
    return nullptr;
  }
  // Map entries do not move when others are added or removed, so the returned pointer holds until
  // this joystick is closed.
  JoystickState& joystick = joysticks[id];
  joystick.handle = handle;
  joystick.layout = "HID::" + raw_name(handle);
  log_debug("joystick connected: \"" + joystick.layout + "\"");
  return &joystick;
}

void Input::Impl::close_joystick(SDL_JoystickID id) {
  const auto it = joysticks.find(id);
  // A device that failed to open has no entry, so its removal needs no work.
  if (it == joysticks.end()) return;
  // A joystick pulled out while held must not leave its actions performed.
  hat_changed(it->second, SDL_HAT_CENTERED);
  const std::set<int> held = std::move(it->second.buttons_down);
  for (const int number : held) route(it->second.layout, "button" + std::to_string(number), false);
  SDL_JoystickClose(it->second.handle);
  log_debug("joystick disconnected: \"" + it->second.layout + "\"");
  // Erased last, since the releases and the log line above still read the layout from this entry.
  joysticks.erase(it);
}

void Input::Impl::hat_changed(JoystickState& joystick, Uint8 value) {
  static constexpr std::pair<Uint8, std::string_view> k_directions[] = {{SDL_HAT_LEFT, "hat/left"},
                                                                        {SDL_HAT_RIGHT, "hat/right"},
                                                                        {SDL_HAT_UP, "hat/up"},
                                                                        {SDL_HAT_DOWN, "hat/down"}};
  // A diagonal sets two direction bits, so each bit is compared by itself: going from left-up to
  // left releases only `hat/up` and leaves `hat/left` held.
  const Uint8 before = joystick.hat;
  joystick.hat = value;
  // Releases go first: a hat flicked from right to left in one event ends up with left held.
  for (const auto& [bit, control] : k_directions) {
    if ((before & bit) && !(value & bit)) route(joystick.layout, control, false);
  }
  for (const auto& [bit, control] : k_directions) {
    if (!(before & bit) && (value & bit)) route(joystick.layout, control, true);
  }
}

void Input::Impl::route(const std::string& layout, std::string_view control, bool pressed) {
  // By index: a handler may add or remove action sets while this runs.
  for (size_t i = 0; i < assets.size(); ++i) assets[i]->deliver(layout, control, pressed);
}

// The scripted hat and buttons act on the joystick attached last. Its id stays listed after the
// device is gone, so the lookup can fail; the result is then null, with no fallback to an earlier
// one.
JoystickState* Input::Impl::last_virtual() {
  if (virtual_joysticks.empty()) return nullptr;
  const auto it = joysticks.find(virtual_joysticks.back());
  return it == joysticks.end() ? nullptr : &it->second;
}

void Input::Impl::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING:
      quit = true;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
    case SDL_APP_DIDENTERBACKGROUND:
      os_background = true;
      cancel_everything();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      os_background = false;
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          width = event.window.data1;
          height = event.window.data2;
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focus_lost = true;
          cancel_everything();
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focus_lost = false;
          break;
        case SDL_WINDOWEVENT_MINIMIZED:
          minimized = true;
          break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
          minimized = false;
          break;
        case SDL_WINDOWEVENT_HIDDEN:
          hidden = true;
          cancel_everything();
          break;
        case SDL_WINDOWEVENT_SHOWN:
          hidden = false;
          break;
        default:
          break;
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      keyboard = true;
      if (const auto key = key_of(event.key.keysym.sym)) {
        keys[static_cast<size_t>(*key)] = event.type == SDL_KEYDOWN;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
        touch_down(k_mouse_touch, 0,
                   {static_cast<float>(event.button.x), static_cast<float>(event.button.y)});
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
        touch_up(k_mouse_touch, 0,
                 glm::vec2(static_cast<float>(event.button.x), static_cast<float>(event.button.y)));
      }
      break;
    case SDL_MOUSEMOTION:
      if (event.motion.which != SDL_TOUCH_MOUSEID && active_touch(k_mouse_touch, 0)) {
        touch_move(k_mouse_touch, 0,
                   {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)});
      }
      break;
    case SDL_FINGERDOWN:
      if (event.tfinger.touchId != SDL_MOUSE_TOUCHID) {
        keyboard = false;
        touch_down(event.tfinger.touchId, event.tfinger.fingerId, finger_position(event.tfinger));
      }
      break;
    case SDL_FINGERMOTION:
      if (event.tfinger.touchId != SDL_MOUSE_TOUCHID) {
        touch_move(event.tfinger.touchId, event.tfinger.fingerId, finger_position(event.tfinger));
      }
      break;
    case SDL_FINGERUP:
      // A scripted finger lifts where it last was; its up event carries no place.
      if (event.tfinger.touchId == k_scripted_touch) {
        touch_up(k_scripted_touch, event.tfinger.fingerId, std::nullopt);
      } else if (event.tfinger.touchId != SDL_MOUSE_TOUCHID) {
        touch_up(event.tfinger.touchId, event.tfinger.fingerId, finger_position(event.tfinger));
      }
      break;
    case SDL_JOYDEVICEADDED:
      open_joystick(event.jdevice.which);
      break;
    case SDL_JOYDEVICEREMOVED:
      close_joystick(event.jdevice.which);
      break;
    case SDL_JOYHATMOTION:
      // Control paths name one hat; a second hat on the device is not bound.
      if (const auto it = joysticks.find(event.jhat.which); it != joysticks.end() && event.jhat.hat == 0) {
        hat_changed(it->second, event.jhat.value);
      }
      break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
      if (const auto it = joysticks.find(event.jbutton.which); it != joysticks.end()) {
        // HID numbers buttons from 1 (usage Button 1 is the trigger); SDL counts the same buttons from 0
        // in the same order (Linux lists a joystick's keys from BTN_JOYSTICK up), so SDL index i is
        // `/button(i+1)`.
        const int number = event.jbutton.button + 1;
        const bool down = event.type == SDL_JOYBUTTONDOWN;
        const bool changed =
            down ? it->second.buttons_down.insert(number).second : it->second.buttons_down.erase(number) > 0;
        if (changed) route(it->second.layout, "button" + std::to_string(number), down);
      }
      break;
    default:
      break;
  }
}

// --- Input

Input::Input(InputDesc desc) : impl_(std::make_unique<Impl>()) {
  // The size to use until the first size event or `set_screen_size`.
  impl_->width = desc.screen_width;
  impl_->height = desc.screen_height;
  // SDL drops joystick events while no window of ours has keyboard focus; the scenario's virtual
  // joystick must work in any window state, and a paused game ignores the presses anyway.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // A failed start is only logged. The two flags record what did start, so that the destructor
  // quits just that and the methods that need it can turn back.
  impl_->events_ready = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
  if (!impl_->events_ready) log_warning(std::string("input: no SDL events: ") + SDL_GetError());
  impl_->joysticks_ready = SDL_InitSubSystem(SDL_INIT_JOYSTICK) == 0;
  if (!impl_->joysticks_ready) log_warning(std::string("input: no joysticks: ") + SDL_GetError());
}

Input::~Input() {
  // Assets may outlive this object, so their link back to it is cut before anything is torn down.
  for (InputActionAsset* asset : impl_->assets) asset->input_ = nullptr;
  // Handles are closed while the joystick subsystem is still running, and before the virtual
  // devices are detached.
  for (auto& [id, joystick] : impl_->joysticks) SDL_JoystickClose(joystick.handle);
  for (const SDL_JoystickID id : impl_->virtual_joysticks) {
    // Detaching takes a device index, and each detach shifts the indices after it, so the current
    // index is looked up again for every id.
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }
  }
  if (impl_->joysticks_ready) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  if (impl_->events_ready) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void Input::poll(World&) {
  impl_->begin_frame();
  // The touches have been aged by now, so even without SDL events none would stay in a passing
  // phase.
  if (!impl_->events_ready) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) impl_->handle(event);
}

// Touches that ended or were cancelled this frame are included, so a caller counting fingers still
// down must look at the phase.
int Input::touch_count() const {
  return static_cast<int>(impl_->touches.size());
}

Touch Input::touch(int index) const {
  if (index < 0 || index >= touch_count()) return {};
  const TouchState& t = impl_->touches[static_cast<size_t>(index)];
  return {.finger_id = t.finger,
          .position = t.position,
          .delta = t.phase == TouchPhase::Began ? glm::vec2(0.0f) : t.position - t.last_position,
          .start = t.start,
          .phase = t.phase};
}

bool Input::keyboard_in_use() const {
  // SDL learns of some touch screens only at their first touch (a browser's), which then decides anyway.
  return impl_->keyboard.value_or(SDL_GetNumTouchDevices() == 0);
}

// The state after the last `poll`, not a record of presses: a key pressed and released between two
// polls reads as not held.
bool Input::key_held(Key key) const {
  return impl_->keys[static_cast<size_t>(key)];
}

int Input::screen_width() const {
  return impl_->width;
}

int Input::screen_height() const {
  return impl_->height;
}

void Input::set_screen_size(int width, int height) {
  impl_->width = width;
  impl_->height = height;
}

bool Input::quit_requested() const {
  return impl_->quit;
}

// One reason is enough, and all four must be clear before the app counts as being in front.
bool Input::app_in_background() const {
  return impl_->focus_lost || impl_->minimized || impl_->os_background || impl_->hidden;
}

// Only queues the event; `key_held` changes at the next `poll`.
void Input::inject_key(Key key, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = codes(key).sym;
  event.key.keysym.scancode = codes(key).scancode;
  if (SDL_PushEvent(&event) < 0) log_warning(std::string("key could not be queued: ") + SDL_GetError());
}

namespace {

// The made-up touch id is what tells `finger_position` to take x and y as pixels and not scale
// them.
void push_finger(Uint32 type, int id, float x, float y) {
  SDL_Event event{};
  event.type = type;
  event.tfinger.touchId = k_scripted_touch;
  event.tfinger.fingerId = id;
  event.tfinger.x = x;
  event.tfinger.y = y;
  event.tfinger.pressure = type == SDL_FINGERUP ? 0.0f : 1.0f;
  if (SDL_PushEvent(&event) < 0) log_warning(std::string("touch could not be queued: ") + SDL_GetError());
}

}  // namespace

void Input::inject_touch_down(int id, float x, float y) {
  push_finger(SDL_FINGERDOWN, id, x, y);
}

void Input::inject_touch_move(int id, float x, float y) {
  push_finger(SDL_FINGERMOTION, id, x, y);
}

void Input::inject_touch_up(int id) {
  // The zeros are never read as a place: the handler lifts a scripted finger without a position.
  push_finger(SDL_FINGERUP, id, 0.0f, 0.0f);
}

bool Input::attach_virtual_joystick(const std::string& name) {
  if (!impl_->joysticks_ready) {
    log_warning("joystick attach: SDL joysticks are not available");
    return false;
  }
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
  desc.nbuttons = k_virtual_buttons;
  desc.nhats = 1;
  desc.name = name.c_str();
  const int index = SDL_JoystickAttachVirtualEx(&desc);
  if (index < 0) {
    log_warning(std::string("joystick attach: ") + SDL_GetError());
    return false;
  }
  // Noted before the joystick is opened, so the destructor detaches the device even when opening
  // fails and this returns false.
  impl_->virtual_joysticks.push_back(SDL_JoystickGetDeviceInstanceID(index));
  // Opened at once rather than on its added event, so the hat and buttons can be set before the
  // next `poll`.
  return impl_->open_joystick(index) != nullptr;
}

bool Input::set_virtual_hat(Hat hat) {
  JoystickState* joystick = impl_->last_virtual();
  if (!joystick) {
    log_warning("joystick hat: no virtual joystick attached");
    return false;
  }
  Uint8 value = SDL_HAT_CENTERED;
  switch (hat) {
    case Hat::Centered:
      value = SDL_HAT_CENTERED;
      break;
    case Hat::Left:
      value = SDL_HAT_LEFT;
      break;
    case Hat::Right:
      value = SDL_HAT_RIGHT;
      break;
    case Hat::Up:
      value = SDL_HAT_UP;
      break;
    case Hat::Down:
      value = SDL_HAT_DOWN;
      break;
  }
  // This changes the device's state, not the actions: they hear of it when SDL reports the change
  // as a hat event and `poll` handles it.
  return SDL_JoystickSetVirtualHat(joystick->handle, 0, value) == 0;
}

bool Input::set_virtual_button(int hid_number, bool down) {
  JoystickState* joystick = impl_->last_virtual();
  if (!joystick) {
    log_warning("joystick button: no virtual joystick attached");
    return false;
  }
  // Checked in HID numbering, from 1; SDL counts from 0, so button 1 becomes index 0 and button 32
  // index 31.
  if (hid_number < 1 || hid_number > k_virtual_buttons) {
    log_warning("joystick button " + std::to_string(hid_number) + ": buttons are 1 to " +
                std::to_string(k_virtual_buttons));
    return false;
  }
  return SDL_JoystickSetVirtualButton(joystick->handle, hid_number - 1, down ? SDL_PRESSED : SDL_RELEASED) ==
         0;
}

// Assets are served in the order they were attached, starting with the next hat or button change;
// what is already held is not replayed.
void Input::attach(InputActionAsset& asset) {
  impl_->assets.push_back(&asset);
}

void Input::detach(InputActionAsset& asset) {
  // Does nothing for an asset that is not attached.
  std::erase(impl_->assets, &asset);
}

}  // namespace sky

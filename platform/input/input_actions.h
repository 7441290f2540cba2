#pragma once
// Input action sets: named button actions in named maps, built from their JSON form and bound to
// joystick controls by path, `<LAYOUT>/CONTROL`. LAYOUT names a device exactly ("HID::" followed by the
// joystick's raw name, spaces and all); CONTROL is `hat/left`, `hat/right`, `hat/up`, `hat/down` or
// `buttonN`, N counted from 1 as the HID usage numbers count buttons.
// A press of a bound control notifies the action's started and performed handlers, its release the
// canceled handlers; `Input::poll` delivers them on the main thread, between frames, to enabled maps.
// It does not read keyboard or touch, and has no composites, interactions, processors or value actions.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sky {

class Input;
class InputAction;
class InputActionAsset;

enum class InputActionPhase { Started, Performed, Canceled };

// A list of handlers; each may carry an owner so that it can be taken off again.
template <class Context>
class InputActionEvent final {
 public:
  using Handler = std::function<void(const Context&)>;
  // Adds a handler; `owner` (any address, or null) names it for `remove`.
  void add(Handler handler, const void* owner = nullptr) { handlers_.push_back({owner, std::move(handler)}); }
  // Takes off every handler that `owner` added.
  void remove(const void* owner) {
    std::erase_if(handlers_, [&](const Entry& e) { return e.owner == owner; });
  }
  size_t size() const { return handlers_.size(); }
  // Calls the handlers; a handler may add or remove handlers, which counts from the next notification.
  void notify(const Context& context) const {
    const auto handlers = handlers_;
    for (const auto& entry : handlers) entry.handler(context);
  }

 private:
  struct Entry {
    const void* owner;
    Handler handler;
  };
  std::vector<Entry> handlers_;
};

struct InputBinding {
  std::string id;
  std::string path;
  std::string layout;   // the device part of the path, without the angle brackets
  std::string control;  // the part after the first slash
  std::vector<std::string> groups;
};

class InputAction final {
 public:
  struct CallbackContext {
    const InputAction& action;
    InputActionPhase phase;
    const InputBinding& binding;  // the binding whose control changed
  };
  using Event = InputActionEvent<CallbackContext>;

  InputAction() = default;
  InputAction(const InputAction&) = delete;
  InputAction& operator=(const InputAction&) = delete;

  const std::string& name() const { return name_; }
  const std::string& id() const { return id_; }
  const std::string& type() const { return type_; }
  const std::string& expected_control_type() const { return expected_control_type_; }
  const std::vector<InputBinding>& bindings() const { return bindings_; }
  Event& started() { return started_; }
  Event& performed() { return performed_; }
  Event& canceled() { return canceled_; }
  // Whether a bound control is held down and the action was performed for it.
  bool is_pressed() const { return pressed_ != nullptr; }

 private:
  friend class InputActionMap;
  friend class InputActionAsset;
  void press(const InputBinding& binding);
  void release();

  std::string name_, id_, type_, expected_control_type_;
  std::vector<InputBinding> bindings_;
  Event started_, performed_, canceled_;
  const InputBinding* pressed_ = nullptr;
};

class InputActionMap final {
 public:
  const std::string& name() const { return name_; }
  const std::string& id() const { return id_; }
  // The action of that exact name, or null.
  InputAction* find_action(std::string_view name) const;
  const std::vector<std::unique_ptr<InputAction>>& actions() const { return actions_; }
  void enable() { enabled_ = true; }
  // Cancels the actions held down, so no one is left waiting for a release.
  void disable();
  bool enabled() const { return enabled_; }

 private:
  friend class InputActionAsset;
  std::string name_, id_;
  std::vector<std::unique_ptr<InputAction>> actions_;
  bool enabled_ = false;
};

class InputActionAsset final {
 public:
  struct Parsed {
    std::unique_ptr<InputActionAsset> asset;  // null when the text is refused
    std::string error;                        // why, naming the place in the text
  };
  // Builds a set from its JSON form; its maps start disabled. `input` feeds it device events (null:
  // nothing presses its actions). Either of the two may be destroyed first.
  static Parsed from_json(std::string_view text, Input* input);
  InputActionAsset(const InputActionAsset&) = delete;
  InputActionAsset& operator=(const InputActionAsset&) = delete;
  ~InputActionAsset();

  const std::string& name() const { return name_; }
  // The map of that exact name, or null.
  InputActionMap* find_action_map(std::string_view name) const;
  const std::vector<std::unique_ptr<InputActionMap>>& maps() const { return maps_; }
  // Every action of every map, maps in order.
  const std::vector<InputAction*>& actions() const { return actions_; }
  bool contains(const InputAction& action) const;
  void enable();
  void disable();
  const std::vector<std::string>& control_schemes() const { return control_schemes_; }
  // When set, only bindings in that group act.
  const std::optional<std::string>& binding_mask() const { return binding_mask_; }
  void set_binding_mask(std::optional<std::string> group) { binding_mask_ = std::move(group); }
  // When set, only devices of these layout names act.
  const std::optional<std::vector<std::string>>& devices() const { return devices_; }
  void set_devices(std::optional<std::vector<std::string>> layouts) { devices_ = std::move(layouts); }

 private:
  friend class Input;
  InputActionAsset() = default;
  // Called by the input for every change of a device control.
  void deliver(std::string_view layout, std::string_view control, bool pressed);

  std::string name_;
  std::vector<std::unique_ptr<InputActionMap>> maps_;
  std::vector<InputAction*> actions_;
  std::vector<std::string> control_schemes_;
  std::optional<std::string> binding_mask_;
  std::optional<std::vector<std::string>> devices_;
  Input* input_ = nullptr;
};

}  // namespace sky

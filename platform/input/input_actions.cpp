/*
 * Turns the JSON form of an action set into maps, actions and bindings, then routes joystick
 * control changes to the actions' handlers. Parsing helpers throw `Refused` with the place in the
 * text, and `from_json` either returns a finished set or drops the partial one and returns the
 * message. A set registers with its input only once it is complete, and unregisters in its
 * destructor. After that `deliver` is the entry point: it filters by device, enabled map, path and
 * group, and drives `press` and `release`. Those two share `pressed_`, a pointer into the action's
 * own `bindings_`, so that vector must not change after parsing.
 */
#include "platform/input/input_actions.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <stdexcept>

#include "platform/input/input.h"

namespace sky {
namespace {

using nlohmann::json;

// Parse failures travel as this exception inside the file only; from_json turns it into a message.
struct Refused : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::string in_quotes(std::string_view s) {
  return "\"" + std::string(s) + "\"";
}

// Returns a reference into the parsed document, so the root `json` must outlive the result.
// `where` is the prefix of the error message and lets the caller say which map, action or binding
// failed.
const json& member(const json& object, const char* key, const std::string& where) {
  if (!object.is_object()) throw Refused(where + " is not an object");
  const auto it = object.find(key);
  if (it == object.end()) throw Refused(where + " has no " + in_quotes(key));
  return *it;
}

std::string text(const json& object, const char* key, const std::string& where) {
  const json& value = member(object, key, where);
  if (!value.is_string()) throw Refused(where + ": " + in_quotes(key) + " is not a string");
  return value.get<std::string>();
}

// Only an absent key gives the empty string; a key that is present with a non-string value, null
// included, is still refused.
std::string optional_text(const json& object, const char* key, const std::string& where) {
  return object.contains(key) ? text(object, key, where) : std::string();
}

const json& list(const json& object, const char* key, const std::string& where) {
  const json& value = member(object, key, where);
  if (!value.is_array()) throw Refused(where + ": " + in_quotes(key) + " is not a list");
  return value;
}

// An absent key counts as false. A non-object also gives false here, because `contains` finds
// nothing in it, so refusing it is left to a later `text` call.
bool flag(const json& object, const char* key, const std::string& where) {
  if (!object.contains(key)) return false;
  const json& value = object.at(key);
  if (!value.is_boolean()) throw Refused(where + ": " + in_quotes(key) + " is not true or false");
  return value.get<bool>();
}

// Groups are written as one string, separated by semicolons.
std::vector<std::string> split_groups(const std::string& groups) {
  std::vector<std::string> out;
  size_t begin = 0;
  while (begin <= groups.size()) {
    // `find` gives `npos` after the last separator, and `min` turns that into the string's end.
    // Empty pieces are dropped: ";A;;B" gives "A" and "B", and an empty string gives no groups.
    const size_t end = std::min(groups.find(';', begin), groups.size());
    if (end > begin) out.push_back(groups.substr(begin, end - begin));
    begin = end + 1;
  }
  return out;
}

// Accepts one spelling per button, because `deliver` compares control names as plain text.
// "button12" passes; "button0", "button01", "button3x", "button" and a number too big for `int` do
// not.
bool known_control(std::string_view control) {
  if (control == "hat/left" || control == "hat/right" || control == "hat/up" || control == "hat/down") {
    return true;
  }
  if (!control.starts_with("button")) return false;
  const std::string_view digits = control.substr(6);
  int number = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
  // The order matters: with no digits `from_chars` reports an error, so `digits[0]` is not read on
  // an empty view.
  return error == std::errc() && end == digits.data() + digits.size() && number >= 1 && digits[0] != '0';
}

InputBinding parse_binding(const json& object, const std::string& where) {
  if (flag(object, "isComposite", where) || flag(object, "isPartOfComposite", where)) {
    throw Refused(where + ": composite bindings are not supported");
  }
  InputBinding binding;
  binding.id = optional_text(object, "id", where);
  binding.path = text(object, "path", where);
  const std::string& path = binding.path;
  // The device part may hold any character but '>', spaces included; the control follows the first "/".
  const size_t close = path.find(">/");
  // `close` is the index of '>', so below 2 means an empty device name, as in "<>/button1". For
  // "<Pad>/hat/left" it is 4: the layout is the 3 characters from index 1, and the control is
  // everything from index 6, "hat/left".
  if (!path.starts_with('<') || close == std::string::npos || close < 2) {
    throw Refused(where + ": path " + in_quotes(path) + " is not of the form <DEVICE>/CONTROL");
  }
  binding.layout = path.substr(1, close - 1);
  binding.control = path.substr(close + 2);
  if (!known_control(binding.control)) {
    throw Refused(where + ": control " + in_quotes(binding.control) +
                  " is unknown (hat/left, hat/right, hat/up, hat/down or buttonN from 1)");
  }
  binding.groups = split_groups(optional_text(object, "groups", where));
  return binding;
}

}  // namespace

// --- actions

void InputAction::press(const InputBinding& binding) {
  // The first binding to go down owns the press. A second control bound to the same action changes
  // nothing while the first is held.
  if (pressed_) return;
  // Set before the handlers run, so `is_pressed()` is already true inside them.
  pressed_ = &binding;
  started_.notify({*this, InputActionPhase::Started, binding});
  performed_.notify({*this, InputActionPhase::Performed, binding});
}

void InputAction::release() {
  // The pointer is copied and cleared before notifying, so handlers see the action as not pressed
  // and a nested `release` does nothing. The copy still names the binding for the context.
  const InputBinding* binding = pressed_;
  if (!binding) return;
  pressed_ = nullptr;
  canceled_.notify({*this, InputActionPhase::Canceled, *binding});
}

InputAction* InputActionMap::find_action(std::string_view name) const {
  for (const auto& action : actions_) {
    if (action->name() == name) return action.get();
  }
  return nullptr;
}

void InputActionMap::disable() {
  // Cleared before the releases, so a canceled handler already sees the map as disabled, and a
  // `deliver` loop in progress stops at its check of this flag.
  enabled_ = false;
  for (const auto& action : actions_) action->release();
}

// --- the set

InputActionAsset::Parsed InputActionAsset::from_json(std::string_view json_text, Input* input) {
  std::unique_ptr<InputActionAsset> asset(new InputActionAsset());
  try {
    const json root = json::parse(json_text);
    const std::string set_where = "the action set";
    asset->name_ = text(root, "name", set_where);
    // Control schemes, like each map's bindings, may be left out; "maps" and each map's "actions"
    // must be present, though they may be empty lists.
    if (root.contains("controlSchemes")) {
      const json& schemes = list(root, "controlSchemes", set_where);
      for (size_t i = 0; i < schemes.size(); ++i) {
        asset->control_schemes_.push_back(text(schemes[i], "name", "control scheme " + std::to_string(i)));
      }
    }
    const json& maps = list(root, "maps", set_where);
    for (size_t m = 0; m < maps.size(); ++m) {
      auto map = std::make_unique<InputActionMap>();
      const std::string map_where = "map " + std::to_string(m);
      map->name_ = text(maps[m], "name", map_where);
      map->id_ = optional_text(maps[m], "id", map_where);
      // Checked before the map joins `maps_`, so it cannot match itself. Unique names keep
      // `find_action_map` unambiguous.
      if (asset->find_action_map(map->name_))
        throw Refused(map_where + ": a second map " + in_quotes(map->name_));
      const std::string where = "map " + in_quotes(map->name_);

      const json& actions = list(maps[m], "actions", where);
      for (size_t a = 0; a < actions.size(); ++a) {
        auto action = std::make_unique<InputAction>();
        const std::string action_where = where + ", action " + std::to_string(a);
        action->name_ = text(actions[a], "name", action_where);
        action->id_ = optional_text(actions[a], "id", action_where);
        action->type_ = actions[a].contains("type") ? text(actions[a], "type", action_where) : "Button";
        action->expected_control_type_ = optional_text(actions[a], "expectedControlType", action_where);
        if (action->type_ != "Button") {
          throw Refused(action_where + ": type " + in_quotes(action->type_) +
                        " is not supported (only Button)");
        }
        if (map->find_action(action->name_))
          throw Refused(action_where + ": a second action " + in_quotes(action->name_));
        map->actions_.push_back(std::move(action));
      }

      // A named object rather than a temporary, since `bindings` refers to it throughout the loop
      // when the key is absent.
      const json empty = json::array();
      const json& bindings = maps[m].contains("bindings") ? list(maps[m], "bindings", where) : empty;
      for (size_t b = 0; b < bindings.size(); ++b) {
        const std::string binding_where = where + ", binding " + std::to_string(b);
        InputBinding binding = parse_binding(bindings[b], binding_where);
        const std::string target = text(bindings[b], "action", binding_where);
        // Bindings are read after all of the map's actions so that the target can be looked up,
        // first by name and then by id.
        InputAction* action = map->find_action(target);
        for (size_t i = 0; !action && i < map->actions_.size(); ++i) {
          // An action without an id stores an empty one, so an empty target must not be compared
          // with ids or it would match such an action.
          if (!target.empty() && map->actions_[i]->id() == target) action = map->actions_[i].get();
        }
        if (!action) throw Refused(binding_where + ": no action " + in_quotes(target) + " in this map");
        action->bindings_.push_back(std::move(binding));
      }
      asset->maps_.push_back(std::move(map));
    }
  } catch (const json::exception& e) {
    return {.asset = nullptr, .error = std::string("the action set is not valid JSON: ") + e.what()};
  } catch (const Refused& e) {
    return {.asset = nullptr, .error = e.what()};
  }
  // The flat list holds plain pointers. They stay valid because each action is a separate heap
  // object owned by its map.
  for (const auto& map : asset->maps_) {
    for (const auto& action : map->actions_) asset->actions_.push_back(action.get());
  }
  // Done last, so a refused set is never attached and its destructor has nothing to detach. Moving
  // the `unique_ptr` out afterwards leaves the set's address unchanged.
  if (input) {
    asset->input_ = input;
    input->attach(*asset);
  }
  return {.asset = std::move(asset), .error = {}};
}

InputActionAsset::~InputActionAsset() {
  if (input_) input_->detach(*this);
}

InputActionMap* InputActionAsset::find_action_map(std::string_view name) const {
  for (const auto& map : maps_) {
    if (map->name() == name) return map.get();
  }
  return nullptr;
}

bool InputActionAsset::contains(const InputAction& action) const {
  // Compares addresses, not names: an action with the same name in another set does not count.
  return std::find(actions_.begin(), actions_.end(), &action) != actions_.end();
}

void InputActionAsset::enable() {
  for (const auto& map : maps_) map->enable();
}

void InputActionAsset::disable() {
  for (const auto& map : maps_) map->disable();
}

void InputActionAsset::deliver(std::string_view layout, std::string_view control, bool pressed) {
  // No device list lets every layout through, whereas an empty list blocks them all.
  if (devices_ && std::find(devices_->begin(), devices_->end(), layout) == devices_->end()) return;
  for (const auto& map : maps_) {
    for (const auto& action : map->actions_) {
      for (const InputBinding& binding : action->bindings_) {
        // A handler may disable the map mid-way; what it disabled gets nothing more.
        if (!map->enabled_) break;
        if (binding.layout != layout || binding.control != control) continue;
        // With a mask set, a binding that lists no groups is skipped too.
        if (binding_mask_ &&
            std::find(binding.groups.begin(), binding.groups.end(), *binding_mask_) == binding.groups.end()) {
          continue;
        }
        if (pressed) {
          action->press(binding);
        } else if (action->pressed_ == &binding) {
          action->release();
        }
      }
    }
  }
}

}  // namespace sky

/*
 * Feeds a virtual joystick through whole input frames and compares the resulting action
 * notifications with the expected ones, in order. A test attaches a joystick, then presses or
 * releases one control per frame; the input system matches the device name and control to a
 * binding, and the enabled map passes the change on to handlers and to the receiver, which logs it
 * as text. A press yields started and performed, a release canceled. The tests at the end need no
 * joystick: they parse action sets from JSON and destroy an input and its action set in both
 * orders.
 */
#include <string>
#include <variant>
#include <vector>

#include "platform/input/input_actions.h"
#include "platform/input/player_input_actions.h"
#include "tests/input/input_fixture.h"

namespace sky::test {
namespace {

// Built from counted runs of spaces, 14 in the middle and 10 at the end, because bindings match
// the name character by character and a miscounted run would be hard to spot in a literal.
const std::string k_microntek = "Microntek" + std::string(14, ' ') + "USB Joystick" + std::string(10, ' ');

const char* phase_name(InputActionPhase phase) {
  switch (phase) {
    case InputActionPhase::Started:
      return "started";
    case InputActionPhase::Performed:
      return "performed";
    case InputActionPhase::Canceled:
      return "canceled";
  }
  return "?";
}

// Writes "<action> <phase>" for every call it gets.
struct Receiver final : IGamePadControllsActions {
  // Oldest call first. Tests clear it between steps so that a comparison covers just the step that
  // follows.
  std::vector<std::string> calls;
  void OnPlaye_01_left(const InputAction::CallbackContext& c) override { record("OnPlaye_01_left", c); }
  void OnPlayer_01_Right(const InputAction::CallbackContext& c) override { record("OnPlayer_01_Right", c); }
  void OnPlayer_02_left(const InputAction::CallbackContext& c) override { record("OnPlayer_02_left", c); }
  void OnPlayer_02_Right(const InputAction::CallbackContext& c) override { record("OnPlayer_02_Right", c); }
  // Logs the callback's name beside the action's own name, so a callback wired to the wrong action
  // shows up as a mismatched pair, such as "OnPlayer_02_left Player_02_Right started".
  void record(const char* operation, const InputAction::CallbackContext& c) {
    calls.push_back(std::string(operation) + " " + c.action.name() + " " + phase_name(c.phase));
  }
};

struct Press {
  // The type of the braced value picks the alternative: {Hat::Left} holds a hat direction, {4}
  // holds button 4.
  std::variant<Hat, int> control;  // a hat direction or a button's HID number
};

// The map is listening and enabled before a joystick exists, so each test decides which device
// name to attach and when.
class ActionMap : public InputFixture {
 protected:
  ActionMap() {
    actions.GamePadControlls().SetCallbacks(&receiver);
    actions.GamePadControlls().Enable();
  }
  // The frame lets the input system take in the new device before the first press. A failed ASSERT
  // leaves only this helper, not the calling test.
  void attach(const std::string& name) {
    ASSERT_TRUE(input.attach_virtual_joystick(name));
    frame();
  }
  // Runs one frame per call, so a press and its release land in separate frames. A hat has no
  // release of its own: letting go means centring it, whichever direction was held, while a button
  // is released by its number.
  void press(const Press& p, bool down) {
    if (const Hat* hat = std::get_if<Hat>(&p.control)) {
      ASSERT_TRUE(input.set_virtual_hat(down ? *hat : Hat::Centered));
    } else {
      ASSERT_TRUE(input.set_virtual_button(std::get<int>(p.control), down));
    }
    frame();
  }

  // The base fixture's members are constructed first, so `input` already exists when its address
  // is taken here.
  PlayerInputActions actions{&input};
  Receiver receiver;
};

// A near miss must stay silent: 13 spaces in place of 14, or a name without its 10 trailing
// spaces, counts as a different device.
TEST_F(ActionMap, OnlyTheExactLayoutNameDrivesTheActions) {
  struct Case {
    std::string name;
    bool drives;
  };
  const Case cases[] = {
      {k_microntek, true},
      {"Microntek USB Joystick", false},  // SDL's tidied form of the same device
      {"Microntek" + std::string(13, ' ') + "USB Joystick" + std::string(10, ' '), false},
      {"Microntek" + std::string(14, ' ') + "USB Joystick", false},
      {"Other Pad", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.name + "\"");
    // Each row gets its own input, world and action set, so a joystick attached for an earlier row
    // can't drive this one.
    Input own_input;
    World own_world{Services{.input = &own_input}};
    own_world.add_system(own_input);
    PlayerInputActions own_actions(&own_input);
    Receiver own_receiver;
    own_actions.GamePadControlls().SetCallbacks(&own_receiver);
    own_actions.GamePadControlls().Enable();

    ASSERT_TRUE(own_input.attach_virtual_joystick(c.name));
    own_world.frame(1.0 / 60.0);
    ASSERT_TRUE(own_input.set_virtual_hat(Hat::Left));
    own_world.frame(1.0 / 60.0);
    // One press gives both notifications within a single frame, started before performed.
    const std::vector<std::string> driven = {"OnPlaye_01_left Playe_01_left started",
                                             "OnPlaye_01_left Playe_01_left performed"};
    EXPECT_EQ(own_receiver.calls, c.drives ? driven : std::vector<std::string>{});
  }
}

// Handlers added to a single action work beside the receiver set on the whole map: the press
// changes the value through the handler, and the release is still logged by the receiver.
TEST_F(ActionMap, PressPerformsAndReleaseCancelsAsTheRigSubscribes) {
  // The rig's own way in: performed and canceled handlers setting a direction value.
  int player_01_values = 0;
  InputAction& left = actions.GamePadControlls().Playe_01_left();
  left.performed().add([&](const InputAction::CallbackContext&) { player_01_values = 1; });
  left.canceled().add([&](const InputAction::CallbackContext&) { player_01_values = 0; });
  attach(k_microntek);

  press({Hat::Left}, true);
  EXPECT_EQ(player_01_values, 1);
  EXPECT_TRUE(actions.GamePadControlls().Playe_01_left().is_pressed());
  frame();
  EXPECT_EQ(player_01_values, 1) << "a held hat notifies once";
  press({Hat::Left}, false);
  EXPECT_EQ(player_01_values, 0);
  EXPECT_EQ(receiver.calls.back(), "OnPlaye_01_left Playe_01_left canceled");
}

// Hat left and right and buttons 4 and 2 are the bound controls; the rows with an empty operation
// try hat directions and button numbers that have no binding.
TEST_F(ActionMap, EachControlDrivesOnlyItsActionAndOthersDoNothing) {
  struct Case {
    Press press;
    std::string operation;  // empty: nothing happens
  };
  const Case cases[] = {
      {{Hat::Left}, "OnPlaye_01_left Playe_01_left"},
      {{Hat::Right}, "OnPlayer_01_Right Player_01_Right"},
      {{4}, "OnPlayer_02_left Player_02_left"},
      {{2}, "OnPlayer_02_Right Player_02_Right"},
      {{Hat::Up}, ""},
      {{Hat::Down}, ""},
      {{1}, ""},
      {{3}, ""},
      {{5}, ""},
      {{12}, ""},
  };
  attach(k_microntek);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.operation.empty() ? "an unbound control" : c.operation);
    // Each row is judged on its own press and release alone. Comparing the whole log also catches
    // a second action answering to the same control.
    receiver.calls.clear();
    press(c.press, true);
    press(c.press, false);
    if (c.operation.empty()) {
      EXPECT_TRUE(receiver.calls.empty());
    } else {
      EXPECT_EQ(receiver.calls,
                (std::vector<std::string>{c.operation + " started", c.operation + " performed",
                                          c.operation + " canceled"}));
    }
  }
}

// The old side must be canceled before the new side starts. If handlers for both sides wrote one
// shared direction value, with canceled setting it to zero, the reverse order would wipe out the
// new direction while the hat is still held.
TEST_F(ActionMap, AHatFlickedAcrossEndsWithTheNewSideHeld) {
  attach(k_microntek);
  press({Hat::Right}, true);
  receiver.calls.clear();
  press({Hat::Left}, true);
  EXPECT_EQ(receiver.calls, (std::vector<std::string>{"OnPlayer_01_Right Player_01_Right canceled",
                                                      "OnPlaye_01_left Playe_01_left started",
                                                      "OnPlaye_01_left Playe_01_left performed"}));
}

TEST_F(ActionMap, SetCallbacksReplacesAndDetachesTheReceiver) {
  attach(k_microntek);
  Receiver second;
  actions.GamePadControlls().SetCallbacks(&second);
  // Started and performed make the two entries, and both go to the replacement alone.
  press({4}, true);
  EXPECT_TRUE(receiver.calls.empty());
  EXPECT_EQ(second.calls.size(), 2u);

  // With no receiver the release of button 4 goes unreported, so the count stays at two.
  actions.GamePadControlls().SetCallbacks(nullptr);
  press({4}, false);
  EXPECT_EQ(second.calls.size(), 2u);

  // Attaching the same receiver twice still calls it once per notification.
  actions.GamePadControlls().SetCallbacks(&receiver);
  actions.GamePadControlls().SetCallbacks(&receiver);
  press({2}, true);
  EXPECT_EQ(receiver.calls, (std::vector<std::string>{"OnPlayer_02_Right Player_02_Right started",
                                                      "OnPlayer_02_Right Player_02_Right performed"}));
}

// The map has to cancel a held action when it is switched off, since the later release will not be
// reported and a handler would otherwise keep its pressed value.
TEST_F(ActionMap, ADisabledMapDrivesNothingAndDisablingCancelsWhatIsHeld) {
  attach(k_microntek);
  press({Hat::Left}, true);
  receiver.calls.clear();
  // No frame runs between this call and the checks: the cancel is sent from within Disable()
  // itself.
  actions.GamePadControlls().Disable();
  EXPECT_FALSE(actions.GamePadControlls().enabled());
  EXPECT_EQ(receiver.calls, std::vector<std::string>{"OnPlaye_01_left Playe_01_left canceled"});

  receiver.calls.clear();
  press({Hat::Left}, false);
  press({2}, true);
  EXPECT_TRUE(receiver.calls.empty());

  // Button 2 went down while the map was off, and no frame runs between enabling and the release,
  // so the map never saw it held. The next full press works as usual.
  actions.GamePadControlls().Enable();
  press({2}, false);
  EXPECT_TRUE(receiver.calls.empty()) << "a release whose press was not seen cancels nothing";
  press({2}, true);
  EXPECT_EQ(receiver.calls.size(), 2u);
}

// Pins the names, ids and paths of the action set as fixed text, then checks that the wrapper
// hands out the set's own objects and that its filters reach the bindings.
TEST_F(ActionMap, TheWrapperHoldsTheCarriedSetAndPassesThrough) {
  const InputActionAsset& asset = actions.asset();
  EXPECT_EQ(asset.name(), "PlayerInputActions");
  EXPECT_TRUE(actions.controlSchemes().empty());
  ASSERT_EQ(asset.maps().size(), 1u);
  EXPECT_EQ(actions.GamePadControlls().Get().id(), "34343849-80fe-4a48-8922-3346e3ef451f");

  struct Expected {
    std::string name, id, path, binding_id;
  };
  // A binding path is the layout in angle brackets, a slash and the control, so the device name's
  // spaces are part of the path.
  const std::string device = "<HID::" + k_microntek + ">/";
  const Expected expected[] = {
      {"Playe_01_left", "9a4a33ad-269e-4697-9cae-12f892b61c82", device + "hat/left",
       "7459c30c-5584-438c-9bb6-47bf3ee4f750"},
      {"Player_01_Right", "afbb19b0-cfd3-47f8-963f-82df6156b282", device + "hat/right",
       "69586c8f-326a-47ea-a319-f8e1bff91d15"},
      {"Player_02_left", "6bb8078f-f245-4095-97f3-e5afb78e172b", device + "button4",
       "21d9b5ba-97e1-4c99-997e-ec0266902891"},
      {"Player_02_Right", "f9b4731b-5cd8-41a7-89d8-1e07a6f294f8", device + "button2",
       "fd2a8941-1cbe-45e9-95c5-c32c1c9c3147"},
  };
  // Iteration follows the order in the set, which the table above repeats, so rows are matched by
  // index.
  std::vector<const InputAction*> listed(actions.begin(), actions.end());
  ASSERT_EQ(listed.size(), 4u);
  for (size_t i = 0; i < 4; ++i) {
    const InputAction& action = *listed[i];
    EXPECT_EQ(action.name(), expected[i].name);
    EXPECT_EQ(action.id(), expected[i].id);
    EXPECT_EQ(action.type(), "Button");
    EXPECT_EQ(action.expected_control_type(), "Button");
    ASSERT_EQ(action.bindings().size(), 1u);
    EXPECT_EQ(action.bindings()[0].path, expected[i].path);
    EXPECT_EQ(action.bindings()[0].id, expected[i].binding_id);
    EXPECT_TRUE(action.bindings()[0].groups.empty());
    EXPECT_TRUE(actions.Contains(action));
  }
  // Compares addresses: the named accessor must give the very action in the list, or handlers
  // added through one would be missing from the other.
  EXPECT_EQ(&actions.GamePadControlls().Player_02_Right(), listed[3]);
  InputActionMap& as_map = actions.GamePadControlls();
  EXPECT_EQ(&as_map, &actions.GamePadControlls().Get());

  // A second wrapper carries actions with the same names, and it can be built with no input at
  // all. Contains() must still refuse them, because membership depends on which set owns the
  // action.
  PlayerInputActions other(nullptr);
  EXPECT_FALSE(actions.Contains(other.GamePadControlls().Playe_01_left()));

  // A binding mask or a device list that leaves the joystick out silences it.
  attach(k_microntek);
  // The bindings have no groups, so a mask naming one matches none of them. Each filtered press is
  // released again before the filter changes, so no button is down when the next filter takes
  // over.
  actions.bindingMask("Keyboard");
  press({4}, true);
  press({4}, false);
  actions.bindingMask(std::nullopt);
  actions.devices(std::vector<std::string>{"HID::Other Pad"});
  press({4}, true);
  press({4}, false);
  EXPECT_TRUE(receiver.calls.empty());
  // Listing the joystick's own layout lets it through again, and the press gives started and
  // performed.
  actions.devices(std::vector<std::string>{"HID::" + k_microntek});
  press({4}, true);
  EXPECT_EQ(receiver.calls.size(), 2u);
}

// A refused text gives a null asset and an error that says what was wrong; an accepted one gives
// an asset.
TEST(ActionSetJson, BadTextIsRefusedWithTheReason) {
  const std::string good_action = R"({"name": "Jump", "type": "Button"})";
  // Wraps the given actions and bindings in an otherwise valid set with one map, so a row's fault
  // lies in the part it passes in.
  const auto set_with = [&](const std::string& actions, const std::string& bindings) {
    return R"({"name": "Set", "maps": [{"name": "Map", "actions": [)" + actions + R"(], "bindings": [)" +
           bindings + "]}]}";
  };
  const auto binding = [](const std::string& path) {
    return R"({"path": ")" + path + R"(", "action": "Jump"})";
  };
  struct Case {
    std::string text;
    // A fragment looked for anywhere in the error, so the rest of the wording may change.
    std::string reason;
  };
  const Case cases[] = {
      {"{", "not valid JSON"},
      {"[]", "is not an object"},
      {R"({"name": "Set"})", "has no \"maps\""},
      {R"({"name": "Set", "maps": {}})", "is not a list"},
      {set_with(R"({"type": "Button"})", ""), "action 0 has no \"name\""},
      {set_with(R"({"name": "Jump", "type": "Value"})", ""), "not supported"},
      {set_with(good_action + "," + good_action, ""), "a second action"},
      {set_with(good_action, R"({"path": "<HID::Pad>/button1", "action": "Run"})"), "no action \"Run\""},
      {set_with(good_action, binding("HID::Pad/button1")), "is not of the form"},
      {set_with(good_action, binding("<HID::Pad>/button0")), "unknown"},
      {set_with(good_action, binding("<HID::Pad>/stick/x")), "unknown"},
      {set_with(good_action, R"({"path": "<HID::Pad>/button1", "action": "Jump", "isComposite": true})"),
       "composite"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const auto parsed = InputActionAsset::from_json(c.text, nullptr);
    EXPECT_EQ(parsed.asset, nullptr);
    EXPECT_NE(parsed.error.find(c.reason), std::string::npos) << parsed.error;
  }
  // The accepted counterpart of the rows above: "<HID::Pad>/button12" splits at the slash into the
  // layout "HID::Pad", without its brackets, and the control "button12". Button 0 is refused,
  // button 12 is not.
  const auto parsed =
      InputActionAsset::from_json(set_with(good_action, binding("<HID::Pad>/button12")), nullptr);
  ASSERT_NE(parsed.asset, nullptr) << parsed.error;
  EXPECT_EQ(parsed.asset->actions()[0]->bindings()[0].layout, "HID::Pad");
  EXPECT_EQ(parsed.asset->actions()[0]->bindings()[0].control, "button12");
}

// Each object may outlive the other. The first round destroys the input before the set; the second
// destroys the set first and then runs a frame on the remaining input, which must not reach for
// the set that is gone.
TEST(ActionSetJson, TheSetAndTheInputMayGoInEitherOrder) {
  auto input = std::make_unique<Input>();
  auto actions = std::make_unique<PlayerInputActions>(input.get());
  input.reset();
  actions.reset();
  input = std::make_unique<Input>();
  actions = std::make_unique<PlayerInputActions>(input.get());
  actions.reset();
  World world;
  world.add_system(*input);
  world.frame(1.0 / 60.0);
}

}  // namespace
}  // namespace sky::test

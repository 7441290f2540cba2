/*
 * Builds an action set from the JSON text below and keeps direct pointers to its one map and four
 * actions, so name lookups happen only during construction. The wrapper owns the set through
 * asset_, and the raw pointers are good only as long as that set lives. GamePadControllsActions is
 * a thin handle that reads those pointers through a reference to the wrapper. Its SetCallbacks
 * links the actions to a receiver object, which the wrapper remembers but does not own.
 */
#include "platform/input/player_input_actions.h"

#include <stdexcept>
#include <string_view>

namespace sky {
namespace {

// The joystick's layout name keeps the spacing the device reports; SDL's tidied name would not match.
constexpr std::string_view k_json = R"json({
    "name": "PlayerInputActions",
    "maps": [
        {
            "name": "GamePadControlls",
            "id": "34343849-80fe-4a48-8922-3346e3ef451f",
            "actions": [
                {
                    "name": "Playe_01_left",
                    "type": "Button",
                    "id": "9a4a33ad-269e-4697-9cae-12f892b61c82",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": ""
                },
                {
                    "name": "Player_01_Right",
                    "type": "Button",
                    "id": "afbb19b0-cfd3-47f8-963f-82df6156b282",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": ""
                },
                {
                    "name": "Player_02_left",
                    "type": "Button",
                    "id": "6bb8078f-f245-4095-97f3-e5afb78e172b",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": ""
                },
                {
                    "name": "Player_02_Right",
                    "type": "Button",
                    "id": "f9b4731b-5cd8-41a7-89d8-1e07a6f294f8",
                    "expectedControlType": "Button",
                    "processors": "",
                    "interactions": ""
                }
            ],
            "bindings": [
                {
                    "name": "",
                    "id": "7459c30c-5584-438c-9bb6-47bf3ee4f750",
                    "path": "<HID::Microntek              USB Joystick          >/hat/left",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Playe_01_left",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "69586c8f-326a-47ea-a319-f8e1bff91d15",
                    "path": "<HID::Microntek              USB Joystick          >/hat/right",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Player_01_Right",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "21d9b5ba-97e1-4c99-997e-ec0266902891",
                    "path": "<HID::Microntek              USB Joystick          >/button4",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Player_02_left",
                    "isComposite": false,
                    "isPartOfComposite": false
                },
                {
                    "name": "",
                    "id": "fd2a8941-1cbe-45e9-95c5-c32c1c9c3147",
                    "path": "<HID::Microntek              USB Joystick          >/button2",
                    "interactions": "",
                    "processors": "",
                    "groups": "",
                    "action": "Player_02_Right",
                    "isComposite": false,
                    "isPartOfComposite": false
                }
            ]
        }
    ],
    "controlSchemes": []
})json";

// Turns a missing action into an exception here, so the constructor can store each address without
// a null check of its own. The name must be spelled as in the JSON, "Playe_01_left" included.
InputAction& find(InputActionMap& map, std::string_view name) {
  InputAction* action = map.find_action(name);
  if (!action) throw std::runtime_error("PlayerInputActions: no action \"" + std::string(name) + "\"");
  return *action;
}

}  // namespace

PlayerInputActions::PlayerInputActions(Input* input) {
  auto parsed = InputActionAsset::from_json(k_json, input);
  if (!parsed.asset) throw std::runtime_error("PlayerInputActions: " + parsed.error);
  // The set is taken over before the lookups because the pointers stored below lead into it. If a
  // later lookup throws, the asset_ member is destroyed with the half-built wrapper and frees the
  // set.
  asset_ = std::move(parsed.asset);
  m_GamePadControlls = asset_->find_action_map("GamePadControlls");
  if (!m_GamePadControlls) throw std::runtime_error("PlayerInputActions: no map \"GamePadControlls\"");
  m_GamePadControlls_Playe_01_left = &find(*m_GamePadControlls, "Playe_01_left");
  m_GamePadControlls_Player_01_Right = &find(*m_GamePadControlls, "Player_01_Right");
  m_GamePadControlls_Player_02_left = &find(*m_GamePadControlls, "Player_02_left");
  m_GamePadControlls_Player_02_Right = &find(*m_GamePadControlls, "Player_02_Right");
}

// The raw pointers lead into the set, so they are cleared along with it. The accessors dereference
// them unchecked, which is why none may be called afterwards. The receiver is only forgotten here,
// not deleted.
void PlayerInputActions::Dispose() {
  asset_.reset();
  m_GamePadControlls = nullptr;
  m_GamePadControllsActionsCallbackInterface = nullptr;
  m_GamePadControlls_Playe_01_left = nullptr;
  m_GamePadControlls_Player_01_Right = nullptr;
  m_GamePadControlls_Player_02_left = nullptr;
  m_GamePadControlls_Player_02_Right = nullptr;
}

// Being const protects only the handle: m_Wrapper is a reference, so the action comes back
// modifiable. The handle must not outlive its wrapper.
InputAction& GamePadControllsActions::Playe_01_left() const {
  return *m_Wrapper.m_GamePadControlls_Playe_01_left;
}
InputAction& GamePadControllsActions::Player_01_Right() const {
  return *m_Wrapper.m_GamePadControlls_Player_01_Right;
}
InputAction& GamePadControllsActions::Player_02_left() const {
  return *m_Wrapper.m_GamePadControlls_Player_02_left;
}
InputAction& GamePadControllsActions::Player_02_Right() const {
  return *m_Wrapper.m_GamePadControlls_Player_02_Right;
}
InputActionMap& GamePadControllsActions::Get() const {
  return *m_Wrapper.m_GamePadControlls;
}

void GamePadControllsActions::SetCallbacks(IGamePadControllsActions* instance) const {
  using Operation = void (IGamePadControllsActions::*)(const InputAction::CallbackContext&);
  // Pairs an action with the receiver method that serves it, so detaching and attaching run over
  // the same four rows. An action added to the map needs a row here too.
  struct Slot {
    InputAction& action;
    Operation operation;
  };
  const Slot slots[] = {
      {Playe_01_left(), &IGamePadControllsActions::OnPlaye_01_left},
      {Player_01_Right(), &IGamePadControllsActions::OnPlayer_01_Right},
      {Player_02_left(), &IGamePadControllsActions::OnPlayer_02_left},
      {Player_02_Right(), &IGamePadControllsActions::OnPlayer_02_Right},
  };
  // Handlers are taken off by the same receiver pointer they were added with. Doing this before
  // attaching means that passing the current receiver again replaces its twelve handlers (four
  // actions, three phases) instead of doubling them.
  if (IGamePadControllsActions* old = m_Wrapper.m_GamePadControllsActionsCallbackInterface) {
    for (const Slot& slot : slots) {
      slot.action.started().remove(old);
      slot.action.performed().remove(old);
      slot.action.canceled().remove(old);
    }
  }
  // The receiver is kept in the wrapper, not in the handle, so a different handle from the same
  // wrapper can detach it later. Storing it before the null check makes a null call clear the
  // record as well.
  m_Wrapper.m_GamePadControllsActionsCallbackInterface = instance;
  if (!instance) return;
  for (const Slot& slot : slots) {
    // Captures are by value because slots is gone once this function returns, while the handler
    // runs later. The captured receiver is a plain pointer, so it has to stay alive until another
    // SetCallbacks call, for example with null, detaches it.
    const auto call = [instance, operation = slot.operation](const InputAction::CallbackContext& context) {
      (instance->*operation)(context);
    };
    // The second argument tags the handler with its receiver, and it is what remove is given at
    // the next change.
    slot.action.started().add(call, instance);
    slot.action.performed().add(call, instance);
    slot.action.canceled().add(call, instance);
  }
}

}  // namespace sky

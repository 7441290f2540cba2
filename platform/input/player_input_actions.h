#pragma once
// The gamepad action map of the runner rig: two players on one USB joystick. Player 1 uses the hat
// (left and right), player 2 buttons 4 and 2. The set is built from the JSON text carried in the .cpp and
// bound to the joystick whose layout name is "HID::Microntek" + 14 spaces + "USB Joystick" + 10 spaces,
// exactly; any other joystick drives nothing.
// The wrapper finds the map and its four actions by name and passes everything else straight through to
// the action set. It does not steer anything itself: the rig subscribes to the actions.
// Construction fails with std::runtime_error only if the carried text lost a map or an action, which
// the input tests rule out. After Dispose() only destruction is allowed.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/input/input_actions.h"

namespace sky {

class PlayerInputActions;

// The callback receiver of the map "GamePadControlls"; each operation gets started, performed and
// canceled of its action.
class IGamePadControllsActions {
 public:
  virtual ~IGamePadControllsActions() = default;
  virtual void OnPlaye_01_left(const InputAction::CallbackContext& context) = 0;
  virtual void OnPlayer_01_Right(const InputAction::CallbackContext& context) = 0;
  virtual void OnPlayer_02_left(const InputAction::CallbackContext& context) = 0;
  virtual void OnPlayer_02_Right(const InputAction::CallbackContext& context) = 0;
};

// The map's part of the wrapper, handed out by value.
class GamePadControllsActions final {
 public:
  explicit GamePadControllsActions(PlayerInputActions& wrapper) : m_Wrapper(wrapper) {}
  InputAction& Playe_01_left() const;
  InputAction& Player_01_Right() const;
  InputAction& Player_02_left() const;
  InputAction& Player_02_Right() const;
  InputActionMap& Get() const;
  void Enable() const { Get().enable(); }
  void Disable() const { Get().disable(); }
  bool enabled() const { return Get().enabled(); }
  operator InputActionMap&() const { return Get(); }
  // Detaches the receiver attached before (if any) from all four actions, then attaches `instance`
  // (null: none).
  void SetCallbacks(IGamePadControllsActions* instance) const;

 private:
  PlayerInputActions& m_Wrapper;
};

class PlayerInputActions final {
 public:
  // Builds the set; `input` feeds it the joysticks (null: nothing ever presses it).
  explicit PlayerInputActions(Input* input);
  PlayerInputActions(const PlayerInputActions&) = delete;
  PlayerInputActions& operator=(const PlayerInputActions&) = delete;

  InputActionAsset& asset() const { return *asset_; }
  // Destroys the action set.
  void Dispose();
  const std::optional<std::string>& bindingMask() const { return asset_->binding_mask(); }
  void bindingMask(std::optional<std::string> group) { asset_->set_binding_mask(std::move(group)); }
  const std::optional<std::vector<std::string>>& devices() const { return asset_->devices(); }
  void devices(std::optional<std::vector<std::string>> layouts) { asset_->set_devices(std::move(layouts)); }
  const std::vector<std::string>& controlSchemes() const { return asset_->control_schemes(); }
  bool Contains(const InputAction& action) const { return asset_->contains(action); }
  // Enumeration of all actions.
  auto begin() const { return asset_->actions().begin(); }
  auto end() const { return asset_->actions().end(); }
  void Enable() { asset_->enable(); }
  void Disable() { asset_->disable(); }

  GamePadControllsActions GamePadControlls() { return GamePadControllsActions(*this); }

 private:
  friend class GamePadControllsActions;

  std::unique_ptr<InputActionAsset> asset_;
  InputActionMap* m_GamePadControlls = nullptr;
  IGamePadControllsActions* m_GamePadControllsActionsCallbackInterface = nullptr;
  InputAction* m_GamePadControlls_Playe_01_left = nullptr;
  InputAction* m_GamePadControlls_Player_01_Right = nullptr;
  InputAction* m_GamePadControlls_Player_02_left = nullptr;
  InputAction* m_GamePadControlls_Player_02_Right = nullptr;
};

}  // namespace sky

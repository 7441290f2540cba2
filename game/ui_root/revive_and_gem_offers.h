#pragma once
// `WatchAdButtonScript`, on the UI root "UI": the two offers that pay with a rewarded video. The game-over
// panel's revive offer (`WatchButton`) and the shop's 20-gem offer (`WatchButton20diamond`) show the
// video, or the connection notice when it cannot be shown. Once it finds the ad service it registers its
// two rewards there, which the service's reward routing then calls: `UserGetLife` (the run goes on a
// little further along, both balls back on the track, waiting for a new first input) or
// `UserGet20Diamond` (20 gems in ten steps of 2, 0.06 s apart, with the shop's buttons locked
// meanwhile). It names the run flag `videoLoaded` (state/run_state.h) and clears it when it first starts.
// Where a revive puts the balls and how far on it moves the rig are the level rules'
// (game/state/level_rules.h), which the level checker counts on as well.
// It follows the current level's rig and balls (looked up again after every level load) and does not
// decide which reward is due: the routing does.
// Library: sky_ui_root.
#include "engine/ref.h"
#include "engine/world.h"
#include "game/state/run_state.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"

namespace sky {

class Admob_Banner_Script;
class SoundManager;

inline constexpr int k_ad_gems_steps = 10;
inline constexpr int k_ad_gems_step = 2;
inline constexpr double k_ad_gems_step_seconds = 0.06;

struct WatchAdButtonScriptDesc {
  GameObject* Game_Over_Panel = nullptr;
  GameObject* GetLifeButton = nullptr;
  Animator* collectDiamondAnimation = nullptr;
  Button* GameShopCloseButton = nullptr;
  Button* GameShop20diamondButton = nullptr;
};

class WatchAdButtonScript final : public ComponentOf<WatchAdButtonScript> {
 public:
  static constexpr bool& videoLoaded = run_state.videoLoaded;

  explicit WatchAdButtonScript(WatchAdButtonScriptDesc desc = {});

  Ref<GameObject> Game_Over_Panel;
  Ref<GameObject> GetLifeButton;
  Ref<Animator> collectDiamondAnimation;
  Ref<Button> GameShopCloseButton;
  Ref<Button> GameShop20diamondButton;

  // Finds the ad service (registering the two rewards with it) and the sound manager; clears
  // `videoLoaded`.
  void start() override;
  // Follows the rig and balls of the current level; finds the services again while they are missing.
  void update() override;

  // The revive offer of the game-over panel was pressed.
  void WatchButton();
  // The shop's 20-gem offer was pressed.
  void WatchButton20diamond();
  // Revives the run (called by the reward routing).
  void UserGetLife();
  // Starts the 20-gem count-up (called by the reward routing).
  void UserGet20Diamond();

 private:
  void find_ad_service();
  void show_connection_notice();
  Routine CollectDiamond();

  Ref<GameObject> Player_Left;
  Ref<GameObject> Player_Right;
  Ref<GameObject> Player_Postion;  // the rig "Player", whose transform a revive moves
  Ref<Admob_Banner_Script> admob_script;
  Ref<SoundManager> soundManager;
};

}  // namespace sky

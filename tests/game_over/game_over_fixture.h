/*
 * Gives the game-over tests a hand-wired UI and level scenes simple enough to predict. The
 * constructor fills the game-over panel, links it and the fade canvases into the UI root and the
 * game-over script, and registers a builder for each level. A test then calls play_level(),
 * arranges how the run ended, calls lose(), and reads the balls, the panel or the stored values.
 * The stored level ties these steps together: the builder takes the balls' height from it, so it
 * has to be written before a scene loads.
 */
#pragma once
// The ads fixture plus the UI root, the two fade canvases, the game-over panel's content with
// `GameOverScript`, and level scenes whose rig "Player" carries the two balls at the track height.
#include <algorithm>
#include <string>

#include "game/runner/player_follower.h"
#include "game/runner/runner_rig.h"
#include "game/state/level_rules.h"
#include "game/state/pref_keys.h"
#include "game/ui_root/game_over_script.h"
#include "game/ui_root/run_outcome.h"
#include "platform/physics/rigid_body.h"
#include "platform/ui/animator.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tests/game_over/ads_game_fixture.h"

namespace sky::test {

class GameOverTest : public AdsGameTest {
 protected:
  // The rig starts here on every load, and tests add the revive distance to it: a plain fall must
  // leave the rig at 40 + 5 = 45.
  static constexpr float k_rig_z = 40.0f;

  // With `simulated` true the ads play through the simulated network; with the default, tests set
  // and count on recorded ads.
  explicit GameOverTest(bool simulated = false) : AdsGameTest(simulated) {
    fade_in = &world.create({.name = "FadeinCanvas", .active = false, .parent = ui});
    fade_in->add<Animator>();
    fade_out = &world.create({.name = "FadeOutCanvas", .active = false, .parent = ui});
    root = &ui->add<StartCanvasButtonScript>(StartCanvasButtonScriptDesc{.Shope_Canvas = shop,
                                                                         .Game_Over_Panle = game_over,
                                                                         .Game_Complete_Panle = game_complete,
                                                                         .FadeinCanvas = fade_in,
                                                                         .FadeOutCanvas = fade_out});
    level_label = &world.create({.name = "game_over_level_text", .parent = game_over}).add<Text>();
    offer = &world.create({.name = "WatchButton", .parent = game_over});
    GameObject& pressable = world.create({.name = "WatchadButton", .parent = offer});
    // Starts unpressable, so a test that finds it interactable has seen something turn it on.
    offer_button = &pressable.add<Button>(ButtonDesc{.interactable = false});
    offer_icon = &world.create({.name = "AnimatedImage", .parent = &pressable}).add<Image>();
    spinner = &world.create({.name = "LoadingImage", .parent = &pressable});
    script = &game_over->add<GameOverScript>(GameOverScriptDesc{.startCanvasButtonScript = root,
                                                                .game_over_level_text = level_label,
                                                                .WatchButton = offer,
                                                                .FadeinCanvas = fade_in,
                                                                .FadeOutCanvas = fade_out,
                                                                .WatchadButton = offer_button,
                                                                .LoadingImage = spinner,
                                                                .AnimatedImage = offer_icon});
    for (int level = 1; level <= 60; ++level)
      world.scenes().add(level, [this](World& w) {
        ++level_loads;
        GameObject& rig = w.create({.name = "Player", .position = {0.0f, 0.0f, k_rig_z}});
        // Read when the scene is built, not when it is registered: with 46 stored the balls start
        // at 0.9, with 47 at 10.
        const float y = rest_height(prefs.get_int(k_last_played_level, 0));
        for (auto [name, x] : {std::pair{"PLayer_Left", -1.2f}, std::pair{"PLayer_Right", 1.5f}})
          w.create({.name = name, .parent = &rig, .position = {x, y, 0.0f}}).add<RigidBody>();
      });
    prefs.set_int(k_last_played_level, 1);
  }

  // Looked up afresh on each call, since every level load builds a new rig and balls. The result
  // is dereferenced at once, so a level must be loaded first.
  GameObject& rig() { return *world.find_any("Player"); }
  GameObject& left() { return *world.find_any("PLayer_Left"); }
  GameObject& right() { return *world.find_any("PLayer_Right"); }
  // Level N loaded and running, as the level start leaves it ("Watched_Ad" 1).
  void play_level(int level) {
    prefs.set_int(k_last_played_level, level);
    prefs.set_int(k_watched_ad, 1);
    world.load_scene(level);
    frames(2);
  }
  // The runner's side of a game over: the flag, and the UI root asked to open the panel.
  void lose() {
    // The balls must already be where the run ended, because by the time this returns the run has
    // been judged as dropped or not.
    PlayerFollower::isGameOver = true;
    root->Game_Over();
    frames(1);
  }
  // Matches a whole line exactly, not a part of one.
  bool log_has(const std::string& line) {
    const auto lines = take_log_lines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  }

  // Not owned: the world creates these objects, and tests go on using them across level loads.
  GameObject* fade_in;
  GameObject* fade_out;
  StartCanvasButtonScript* root;
  Text* level_label;
  GameObject* offer;
  Button* offer_button;
  Image* offer_icon;
  GameObject* spinner;
  GameOverScript* script;
  int level_loads = 0;
};

}  // namespace sky::test

#include "game/runner/player_follower.h"

#include "game/state/level_rules.h"
#include "game/state/object_names.h"
#include "game/state/pref_keys.h"
#include "game/ui_root/revive_turn.h"
#include "game/ui_root/run_outcome.h"
#include "platform/prefs/pref_store.h"
#include "platform/render/material.h"

namespace sky {

PlayerFollower::PlayerFollower(PlayerFollowerDesc desc)
    : Player(desc.Player), Player_Left(desc.Player_Left) {}

void PlayerFollower::start() {
  PrefStore* prefs = world().services().prefs;
  if (prefs) start_revive_turns(*prefs);
  StartCanvasButtonScript::isLongDropped = false;
  StartCanvasButtonScript::isLongpath = false;
  isGameComplete = false;
  isGameOver = false;

  if (!world().find(k_ui)) return;
  const int level = prefs ? prefs->get_int(k_last_played_level, 0) : 0;
  // The badge's panel is still hidden here after a won or lost run (its flags were set until this step
  // cleared them, and the panel shows again only in this frame's updates), so the badge is looked up
  // whether shown or not: otherwise every level after the first keeps the first level's number and band.
  GameObject* label = world().find_any(k_current_level_text);
  if (!label || !(CurruntLevelText = label->get<Text>())) return;
  CurruntLevelText->text = level_text(level);

  GameObject* badge = world().find_any(k_level_text_image);
  if (!badge || !(bg_Image = badge->get<Image>())) return;
  switch (level_band(level)) {
    case 1:
      bg_Image->color = rgba8(182, 117, 245, 150);
      break;
    case 2:
      bg_Image->color = rgba8(118, 184, 245, 150);
      break;
    case 3:
      bg_Image->color = rgba8(78, 105, 140, 150);
      break;
    default:
      break;  // past the last level the badge keeps its scene colour
  }
}

void PlayerFollower::late_update() {
  if (!Player || !Player_Left) return;
  if (isGameOver || isGameComplete) return;
  PrefStore* prefs = world().services().prefs;
  const int level = prefs ? prefs->get_int(k_last_played_level, 0) : 0;
  GameObject& rig = game_object();
  const glm::vec3 own = rig.position();
  const glm::vec3 ball = Player_Left->position();
  const float height = camera_follows_height(level) ? ball.y + k_camera_above : own.y;
  rig.set_position({own.x, height, ball.z - k_camera_behind});
}

}  // namespace sky

/*
 * Builds the two JSON reports on the running game: `dump_state` for the whole of it and
 * `describe_object` for one object by name. Game flags and counters are read from static members,
 * while panels, balls and described objects are looked up by name on each call, so no pointer is
 * kept between reports. Something not found shows up in the JSON as null or false instead of
 * stopping the report.
 */
#include "app/dump.h"

#include "base/log.h"
#include "engine/world.h"
#include "game/gems/run_gem_counters.h"
#include "game/runner/player_follower.h"
#include "game/runner/runner_rig.h"
#include "game/state/object_names.h"
#include "game/state/pref_keys.h"
#include "game/ui_root/game_over_script.h"
#include "game/ui_root/revive_and_gem_offers.h"
#include "game/ui_root/run_outcome.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/physics/colliders.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/button.h"
#include "platform/ui/color.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace sky {
namespace {

using nlohmann::json;

// Each name becomes a key under `panels`; a new panel stays out of the dump until it is listed
// here.
constexpr const char* k_panel_names[] = {
    k_start_panel,         k_setting_panel,          k_shop_canvas,       k_game_over_panel,
    k_game_complete_panel, k_fade_in_canvas,         k_fade_out_canvas,   k_all_complete_panel,
    k_reset_panel,         k_connection_error_panel, k_hand_touch_canvas, k_loading_screen};

// Any value other than the two kinds of ad becomes JSON null.
json showing_name(AdShowing showing) {
  if (showing == AdShowing::interstitial) return "interstitial";
  if (showing == AdShowing::rewarded) return "rewarded";
  return nullptr;
}

// Takes null so that callers can pass the result of `find_any` straight in.
json position_of(const GameObject* object) {
  if (!object) return nullptr;
  const glm::vec3 p = object->position();
  return json::array({p.x, p.y, p.z});
}

}  // namespace

json dump_state(World& world, PrefStore& prefs, const SimulatedAdNetwork& ads) {
  json state;
  state["frame"] = world.frame_count();
  state["time"] = world.platform_time();
  state["scene"] = world.scene_index();

  // nlohmann::json turns a brace list made only of pairs that start with a string into an object,
  // not an array; one entry of another shape would change the whole value's type.
  state["flags"] = {{"isGameOver", PlayerFollower::isGameOver},
                    {"isGameComplete", PlayerFollower::isGameComplete},
                    {"isHandTouched", PlayerController::isHandTouched},
                    {"isLongDropped", StartCanvasButtonScript::isLongDropped},
                    {"isLongpath", StartCanvasButtonScript::isLongpath},
                    {"isDropped", GameOverScript::isDropped},
                    {"videoLoaded", WatchAdButtonScript::videoLoaded}};
  state["counters"] = {{"total_points", PointScript::total_points},
                       {"collected_coins", PointScript::collected_coins},
                       {"collected_coins_2", PointScript::collected_coins_2}};

  json& stored = state["prefs"] = json::object();
  for (std::string_view key : k_all_pref_keys) {
    // A key with nothing stored is written as null, which keeps it apart from a stored zero and
    // keeps the same set of keys in each dump.
    const auto value = prefs.find(key);
    stored[std::string(key)] = value ? json(*value) : json(nullptr);
  }

  json& panels = state["panels"] = json::object();
  for (const char* name : k_panel_names) {
    const GameObject* panel = world.find_any(name);
    // A panel that is not found reads false, just like an inactive one; `describe_object` tells
    // the two apart through `found`.
    panels[name] = panel && panel->active_in_hierarchy();
  }

  const GameObject* left = world.find_any(k_player_left);
  const GameObject* right = world.find_any(k_player_right);
  // Position and active flag are read together: a null position with false means the ball was not
  // found, coordinates with false mean it exists but is inactive.
  state["player"] = {{"rig", position_of(world.find_any(k_player))},
                     {"left", position_of(left)},
                     {"right", position_of(right)},
                     {"leftActive", left && left->active_in_hierarchy()},
                     {"rightActive", right && right->active_in_hierarchy()}};

  state["ads"] = {{"interstitialLoaded", ads.interstitial_loaded()},
                  {"rewardedLoaded", ads.rewarded_loaded()},
                  {"showing", showing_name(ads.showing())}};
  // Taken last, so that a line logged while the state above was gathered still goes into this
  // dump.
  state["log"] = take_log_lines();
  return state;
}

json describe_object(World& world, std::string_view name) {
  const GameObject* object = world.find_any(name);
  // When `found` is false these two keys are the whole answer, so a reader has to check it before
  // using the others.
  json out = {{"name", name}, {"found", object != nullptr}};
  if (!object) return out;
  out["active"] = object->active_self();
  out["activeInHierarchy"] = object->active_in_hierarchy();
  out["tag"] = object->tag();
  out["position"] = position_of(object);
  // Widgets report what the player sees of them, colours as 8-bit RGBA.
  if (const auto* text = object->get<Text>()) {
    out["text"] = text->text;
    out["color"] = to_rgba8(text->color);
  } else if (const auto* image = object->get<Image>()) {
    // Text and image share the `color` key, so an object that has both reports the text's colour
    // and the image's is left out.
    out["color"] = to_rgba8(image->color);
  }
  // These checks do not exclude one another: a button with an image gives both `color` and
  // `interactable`, and a key is absent when its component is.
  if (const auto* button = object->get<Button>()) out["interactable"] = button->interactable;
  if (const auto* sphere = object->get<SphereCollider>()) out["radius"] = sphere->radius();
  if (const auto* slider = object->get<Slider>()) {
    out["value"] = slider->value();
    out["min"] = slider->min_value();
    out["max"] = slider->max_value();
  }
  return out;
}

}  // namespace sky

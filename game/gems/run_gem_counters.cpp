/*
 * Starts a run's gem count: awake zeroes the shared counters, then adds the "Points" children when
 * the last played level is a counted one.
 */
#include "game/gems/run_gem_counters.h"

#include <algorithm>

#include "game/state/level_rules.h"
#include "game/state/object_names.h"
#include "game/state/pref_keys.h"
#include "game/state/run_state.h"
#include "platform/prefs/pref_store.h"

namespace sky {

void PointScript::awake() {
  run_state.videoLoaded = false;
  total_points = 0;
  collected_coins = 0;
  collected_coins_2 = 0;
  PointsCounter();
}

void PointScript::PointsCounter() {
  PrefStore* prefs = world().services().prefs;
  if (!prefs || !is_counted_level(prefs->get_int(k_last_played_level, 0))) return;
  GameObject* points = world().find(k_points);
  if (!points) return;
  // It adds rather than assigns, so awake zeroes the total first.
  total_points += static_cast<int>(std::min<size_t>(points->children().size(), k_max_counted));
}

}  // namespace sky

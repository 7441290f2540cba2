/*
 * Treats one stored integer as a two-state switch and keeps no copy between calls.
 */
#include "game/ui_root/revive_turn.h"

#include "game/state/pref_keys.h"
#include "platform/prefs/pref_store.h"

namespace sky {
namespace {

constexpr int k_offers = 0;
constexpr int k_offers_not = 1;

}  // namespace

void start_revive_turns(PrefStore& prefs) {
  prefs.set_int(k_watched_ad, k_offers_not);
}

void pass_revive_turn(PrefStore& prefs) {
  // An absent entry reads as 0, so a pass with no level start before it stores 1, and that game
  // over offers nothing.
  const int turn = prefs.get_int(k_watched_ad, 0);
  if (turn == k_offers)
    prefs.set_int(k_watched_ad, k_offers_not);
  else if (turn == k_offers_not)
    prefs.set_int(k_watched_ad, k_offers);
}

std::optional<bool> revive_turn_offers(PrefStore& prefs) {
  const int turn = prefs.get_int(k_watched_ad, 0);
  if (turn == k_offers) return true;
  if (turn == k_offers_not) return false;
  return std::nullopt;
}

}  // namespace sky

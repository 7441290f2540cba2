#include "game/ui_root/gem_count_up.h"

#include <algorithm>

#include "game/gems/gem_balance.h"
#include "game/gems/run_gem_counters.h"
#include "game/state/object_names.h"
#include "game/state/pref_keys.h"
#include "game/ui_root/gem_doubling.h"
#include "platform/ui/canvas.h"

namespace sky {
namespace {

constexpr double k_gift_wait = 0.03;
constexpr int k_gift_steps = 10;
constexpr int k_gift_step_gems = k_won_level_minimum_gems / k_gift_steps;

}  // namespace

double count_up_wait(int coins) {
  if (coins <= 30) return 0.02;
  if (coins <= 60) return 0.005;
  return 0.0001;
}

void AddCollectedCoins::start() {
  watch2Multiply = world().find_component<Watch2Multiply>(k_ui);
  soundManager = world().find_component<SoundManager>(k_sound_manager);
  settle_owed_gems(world());
}

void AddCollectedCoins::OweWonLevel(int next_level) {
  // The panel has already raised a run without gems to 20; a finish that came before it would not have.
  const int gems = PointScript::collected_coins > 0 ? PointScript::collected_coins : k_won_level_minimum_gems;
  owe_gems(world(), gems, {k_last_played_level, next_level});
  unpaid_ += gems;
  counting_ = true;
}

void AddCollectedCoins::OweDoubling() {
  // After the end the doubling only shows: the count-up that would pay it is over.
  if (!counting_) return;
  owe_gems(world(), PointScript::collected_coins);
  unpaid_ += PointScript::collected_coins;
}

void AddCollectedCoins::count_in(int gems) {
  // A gem beyond what was owed (one caught after the finish) comes in as it always did.
  const int owed = std::min(gems, unpaid_);
  settle_gems(world(), gems, owed);
  unpaid_ -= owed;
}

void AddCollectedCoins::update() {
  if (soundManager) return;
  soundManager = world().find_component<SoundManager>(k_sound_manager);
}

void AddCollectedCoins::WaitAndRun(float time) {
  start_routine(WaitAndRunSequence(time));
}

Routine AddCollectedCoins::WaitAndRunSequence(float time) {
  co_await wait_seconds(time);
  // A choice made for the player (no video to offer) can come while the panel is still held back for
  // its entrance; the gems count where they are seen.
  while (collectDiamond && !fully_shown(collectDiamond->game_object())) co_await wait_seconds(0.0f);
  Add_Points();
}

void AddCollectedCoins::Add_Points() {
  if (collectDiamond) collectDiamond->set_float("collect", 1.0f);
  start_routine(Wait_Micro());
}

Routine AddCollectedCoins::Wait_Micro() {
  if (PointScript::collected_coins == 0) {
    co_await wait_seconds(k_gift_wait);
    for (int i = 0;;) {
      count_in(k_gift_step_gems);
      if (++i >= k_gift_steps) break;
      co_await wait_seconds(k_gift_wait);
    }
  } else {
    if (soundManager) soundManager->Collect_Continue_Play();
    // The pace is fixed at the start; the amount is read at every step, so a late doubling is paid too.
    const double wait = count_up_wait(PointScript::collected_coins);
    int i = 0;
    if (i < PointScript::collected_coins) {
      co_await wait_seconds(wait);
      for (;;) {
        count_in(1);
        if (++i >= PointScript::collected_coins) break;
        co_await wait_seconds(wait);
      }
    }
  }
  counting_ = false;
  if (watch2Multiply) watch2Multiply->NextButtonEnable();
}

}  // namespace sky

/*
 * Polls the preference store each frame and raises the toast once per spell of failed saving.
 */
#include "game/services/saving_notice.h"

#include "platform/prefs/pref_store.h"

namespace sky {

SavingNotice::SavingNotice(SavingNoticeDesc desc) : Toast(desc.Toast) {}

void SavingNotice::update() {
  PrefStore* prefs = world().services().prefs;
  if (!prefs || !Toast) return;
  if (prefs->saving()) {
    told_ = false;
    if (Toast->active_self()) Toast->set_active(false);
    return;
  }
  if (told_) return;
  told_ = true;
  Toast->set_active(true);
  start_routine(HideLater(++showings_));
}

Routine SavingNotice::HideLater(int showing) {
  co_await wait_seconds(k_saving_notice_seconds);
  // A countdown left from an earlier showing carries a lower number, so it cannot hide a newer
  // toast early.
  if (Toast && showing == showings_) Toast->set_active(false);
}

}  // namespace sky

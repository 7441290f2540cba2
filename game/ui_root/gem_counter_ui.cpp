/*
 * Both components poll in `update` and write straight into their labels, keeping no figure between
 * frames. The panel script reads the static counters of `PointScript`, the other asks
 * `gem_balance`, and without a preference store neither touches anything.
 */
#include "game/ui_root/gem_counter_ui.h"

#include "game/gems/gem_balance.h"
#include "game/gems/run_gem_counters.h"
#include "game/state/level_rules.h"
#include "game/state/object_names.h"
#include "game/state/pref_keys.h"
#include "platform/prefs/pref_store.h"

namespace sky {

PointsUIScript::PointsUIScript(PointsUIScriptDesc desc)
    : PointsCountUI(desc.PointsCountUI), TotalText(desc.TotalText), CurruntText(desc.CurruntText) {}

void PointsUIScript::update() {
  PrefStore* prefs = world().services().prefs;
  if (!prefs || !PointsCountUI) return;
  if (!is_counted_level(prefs->get_int(k_last_played_level, 0))) {
    if (PointsCountUI->active_self()) PointsCountUI->set_active(false);
    return;
  }
  // A level without its gem parent leaves the panel as the scene set it.
  if (!world().find(k_points)) return;
  if (!PointsCountUI->active_self()) PointsCountUI->set_active(true);
  // The labels are filled in order, so without `TotalText` the collected count is not written
  // either.
  if (!TotalText) return;
  TotalText->text = format_00(PointScript::total_points);
  if (!CurruntText) return;
  CurruntText->text = format_00(PointScript::collected_coins);
}

Total_Point_Script::Total_Point_Script(Total_Point_ScriptDesc desc)
    : Total_Text(desc.Total_Text),
      Total_Text2(desc.Total_Text2),
      Total_Text3(desc.Total_Text3),
      Total_Text4(desc.Total_Text4) {}

void Total_Point_Script::update() {
  PrefStore* prefs = world().services().prefs;
  if (!prefs) return;
  const std::string balance = format_00(gem_balance(world()));
  // The first unset label ends the loop: with `Total_Text2` unset, only `Total_Text` gets the
  // balance, even if the last two are set.
  for (const Ref<Text>* label : {&Total_Text, &Total_Text2, &Total_Text3, &Total_Text4}) {
    if (!*label) return;
    (*label)->text = balance;
  }
}

}  // namespace sky

/*
 * Compares the stored level with 61 at the start, at each enabling and on each frame, and switches
 * the panels to match. The buttons act on the device, open the confirmation, or write level 1
 * back, which the next check takes as the end state being over.
 */
#include "game/ui_root/all_level_complete.h"

#include "game/state/level_rules.h"
#include "game/state/pref_keys.h"
#include "platform/device/device.h"
#include "platform/prefs/pref_store.h"

namespace sky {
namespace {

void show(const Ref<GameObject>& object, bool on) {
  if (object) object->set_active(on);
}

void write_version(World& world) {
  if (PrefStore* prefs = world.services().prefs) prefs->set_int(k_version, 1);
}

}  // namespace

AllLevelComplete::AllLevelComplete(AllLevelCompleteDesc desc)
    : CurruntPanle(desc.CurruntPanle),
      AllCompletePanle(desc.AllCompletePanle),
      GameComplePanle(desc.GameComplePanle),
      ResetPanle(desc.ResetPanle) {}

void AllLevelComplete::start() {
  // Written before the check, so that a different stored value cannot stop the check that follows.
  write_version(world());
  check_end_state();
}

void AllLevelComplete::on_enable() {
  write_version(world());
  check_end_state();
}

void AllLevelComplete::update() {
  check_end_state();
}

void AllLevelComplete::check_end_state() {
  PrefStore* prefs = world().services().prefs;
  // An absent key reads as 1 and passes; any other stored value leaves the panels as they are.
  if (!prefs || prefs->get_int(k_version, 1) != 1) return;
  if (prefs->get_int(k_last_played_level, 0) == k_all_levels_done) {
    // `ResetPanle` is not touched in this branch, so a confirmation opened by `ResetButton` stays
    // up from frame to frame.
    show(CurruntPanle, false);
    show(GameComplePanle, false);
    show(AllCompletePanle, true);
  } else {
    // Outside the end state the confirmation closes again at once: a reset is only offered at the end.
    show(CurruntPanle, true);
    show(AllCompletePanle, false);
    show(ResetPanle, false);
  }
}

void AllLevelComplete::CloseButton() {
  if (Device* device = world().services().device) device->quit();
}

void AllLevelComplete::ResetButton() {
  show(ResetPanle, true);
}

void AllLevelComplete::UpgradeButton() {
  if (Device* device = world().services().device) device->open_store_page();
}

ResetGameCanvas::ResetGameCanvas(ResetGameCanvasDesc desc)
    : StartPanle(desc.StartPanle), CurruntLevelText(desc.CurruntLevelText) {}

void ResetGameCanvas::RightButton() {
  // Level 1 no longer equals 61, so the next check closes the complete panel.
  if (PrefStore* prefs = world().services().prefs) prefs->set_int(k_last_played_level, 1);
  show(StartPanle, true);
  if (CurruntLevelText) CurruntLevelText->text = "Level - 01";
  world().load_scene(0);
}

void ResetGameCanvas::CloseButton() {
  game_object().set_active(false);
}

}  // namespace sky

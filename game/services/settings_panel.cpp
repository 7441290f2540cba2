/*
 * Toggles and indicators never call each other: a press only writes the preference store, and the
 * next update reads it back and corrects an indicator that disagrees.
 */
#include "game/services/settings_panel.h"

#include <string_view>

#include "game/state/pref_keys.h"
#include "platform/prefs/pref_store.h"

namespace sky {
namespace {

// Only 0 and 1 are settings; anything else was written by someone else and is left as it is.
void show_setting(PrefStore& prefs, std::string_view key, const Ref<GameObject>& indicator) {
  if (!indicator) return;
  // A key that was never stored reads as 0, so its indicator starts out lit. The active checks
  // limit set_active to frames where the indicator and the store disagree.
  const int value = prefs.get_int(key, 0);
  if (value == 0 && !indicator->active_self()) indicator->set_active(true);
  if (value == 1 && indicator->active_self()) indicator->set_active(false);
}

void flip_setting(PrefStore* prefs, std::string_view key) {
  if (!prefs) return;
  // The first press on an absent key reads 0 and stores 1, and the next press stores 0 again. A
  // stored 2 matches neither branch and stays 2.
  const int value = prefs->get_int(key, 0);
  if (value == 0)
    prefs->set_int(key, 1);
  else if (value == 1)
    prefs->set_int(key, 0);
}

}  // namespace

SoundUIManager::SoundUIManager(SoundUIManagerDesc desc)
    : SettingCanvas(desc.SettingCanvas),
      sound_selected(desc.sound_selected),
      music_selected(desc.music_selected),
      vibrate_selected(desc.vibrate_selected) {}

void SoundUIManager::update() {
  PrefStore* prefs = world().services().prefs;
  if (!prefs) return;
  show_setting(*prefs, k_game_sound, sound_selected);
  show_setting(*prefs, k_game_music, music_selected);
  show_setting(*prefs, k_game_vibrate, vibrate_selected);
}

void SoundUIManager::SoundButton() {
  flip_setting(world().services().prefs, k_game_sound);
}

void SoundUIManager::MusicButton() {
  flip_setting(world().services().prefs, k_game_music);
}

void SoundUIManager::VibrateButton() {
  flip_setting(world().services().prefs, k_game_vibrate);
}

void SoundUIManager::CloseButton() {
  if (SettingCanvas) SettingCanvas->set_active(false);
}

}  // namespace sky

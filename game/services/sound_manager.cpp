/*
 * Gates the sound effects on the stored sound setting and steers the background music by polling
 * its own setting. The effect methods go through one helper and differ in the source they hand it.
 * Code without a reference to the object reaches it through the static `instance`, which is
 * claimed in `awake`.
 */
#include "game/services/sound_manager.h"

#include "engine/single_instance.h"
#include "game/state/pref_keys.h"
#include "platform/prefs/pref_store.h"

namespace sky {
namespace {

// The setting is read at every play, so a change made a moment ago already counts.
void play_if_sound_on(World& world, const Ref<AudioSource>& source) {
  PrefStore* prefs = world.services().prefs;
  // A source left unset makes the effect silent without the caller having to check.
  if (!source || !prefs) return;
  if (prefs->get_int(k_game_sound, 0) == 0) source->play();
}

}  // namespace

SoundManager::SoundManager(SoundManagerDesc desc)
    : Button_Click_sound(desc.Button_Click_sound),
      Collct_sound(desc.Collct_sound),
      Collct__continue_sound(desc.Collct__continue_sound),
      Destroy_sound(desc.Destroy_sound),
      Win_sound(desc.Win_sound),
      game_bg_music(desc.game_bg_music),
      ball_fall_sound(desc.ball_fall_sound),
      Unlock_sound(desc.Unlock_sound) {}

void SoundManager::awake() {
  claim_single_instance(*this, instance);
}

void SoundManager::update() {
  PrefStore* prefs = world().services().prefs;
  if (!prefs || !game_bg_music) return;
  const int music = prefs->get_int(k_game_music, 0);
  // The `is_playing` test matters because this runs each frame and playing a source again starts
  // it over.
  if (music == 0 && !game_bg_music->is_playing()) game_bg_music->play();
  if (music == 1 && game_bg_music->is_playing()) game_bg_music->pause();
}

void SoundManager::Button_Click() {
  play_if_sound_on(world(), Button_Click_sound);
}

void SoundManager::Collect_Click() {
  play_if_sound_on(world(), Collct_sound);
}

void SoundManager::Ball_Fall_Sound() {
  play_if_sound_on(world(), ball_fall_sound);
}

void SoundManager::Collect_Continue_Play() {
  play_if_sound_on(world(), Collct__continue_sound);
}

void SoundManager::Collect_Continue_Stop() {
  // The setting is not consulted, so a tally begun before sound was switched off can still be
  // ended.
  if (Collct__continue_sound && Collct__continue_sound->is_playing()) Collct__continue_sound->stop();
}

void SoundManager::Destrot_Click() {
  play_if_sound_on(world(), Destroy_sound);
}

void SoundManager::Win_Click() {
  play_if_sound_on(world(), Win_sound);
}

void SoundManager::Unlock_Click() {
  play_if_sound_on(world(), Unlock_sound);
}

void play_button_click() {
  // Until a sound manager has woken, `instance` is empty and the press makes no sound.
  if (SoundManager* sound = SoundManager::instance.get()) sound->Button_Click();
}

}  // namespace sky

/*
 * Each component writes its number to the preference store once, on awake; without a store it does
 * nothing.
 */
#include "game/cosmetics/forced_cosmetics.h"

#include "game/state/pref_keys.h"
#include "platform/prefs/pref_store.h"

namespace sky {

void GameTextureManager::awake() {
  if (PrefStore* prefs = world().services().prefs) prefs->set_int(k_game_texture, curruntTexture);
}

void GameThemeManager::awake() {
  if (PrefStore* prefs = world().services().prefs) prefs->set_int(k_game_theme, curruntTheme);
}

}  // namespace sky

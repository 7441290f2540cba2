/*
 * Polls the stored theme each frame, colours the target image from it and then copies that colour
 * to the mirror image.
 */
#include "game/cosmetics/theme_image.h"

#include "game/cosmetics/cosmetics_look.h"
#include "game/state/pref_keys.h"
#include "platform/prefs/pref_store.h"

namespace sky {

Top_Image_Bg_Color_Script::Top_Image_Bg_Color_Script(Top_Image_Bg_Color_ScriptDesc desc)
    : targetImage(desc.targetImage), myImage(desc.myImage) {}

void Top_Image_Bg_Color_Script::update() {
  PrefStore* prefs = world().services().prefs;
  const int t = prefs ? prefs->get_int(k_game_theme, 0) : -1;
  // Without a target there is no colour to copy, so the mirror is left alone too.
  if (!targetImage) return;
  if (t >= 0 && t <= 2) targetImage->color = theme_badge_color(t);
  if (myImage) myImage->color = targetImage->color;
}

}  // namespace sky

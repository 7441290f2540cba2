/*
 * The six picture components share one helper that reads the stored level each frame and picks a
 * sprite by its band. The caption component works in two steps: `UpdateCText` only draws an index,
 * and `update` applies it, so a new draw appears with the next update.
 */
#include "game/ui_root/praise_captions.h"

#include "game/state/level_rules.h"
#include "game/state/pref_keys.h"
#include "platform/device/device.h"
#include "platform/prefs/pref_store.h"

namespace sky {
namespace {

// The stored level has already moved on when the level-complete panel shows, so completing level 20
// dresses the praise in band 2; past the last level the picture keeps what it had.
void show_band_sprite(World& world, const Ref<Image>& image, const Sprite& band_1, const Sprite& band_2,
                      const Sprite& band_3) {
  PrefStore* prefs = world.services().prefs;
  if (!prefs || !image) return;
  switch (level_band(prefs->get_int(k_last_played_level, 0))) {
    case 1:
      image->sprite = band_1;
      break;
    case 2:
      image->sprite = band_2;
      break;
    case 3:
      image->sprite = band_3;
      break;
    default:
      break;
  }
}

}  // namespace

void Text_Image_Bravo_Script::update() {
  show_band_sprite(world(), B_Image, b_01, b_02, b_03);
}

void Text_Image_Cool_Script::update() {
  show_band_sprite(world(), c_Image, c_01, c_02, c_03);
}

void Text_Image_Escellent_Script::update() {
  show_band_sprite(world(), e_Image, e_01, e_02, e_03);
}

void Text_Image_Good_script::update() {
  show_band_sprite(world(), g_Image, g_01, g_02, g_03);
}

void Text_Image_Great_script::update() {
  show_band_sprite(world(), g_Image, g_01, g_02, g_03);
}

void Text_Image_Not_Bad_script::update() {
  show_band_sprite(world(), n_Image, n_01, n_02, n_03);
}

Completed_Text_Script::Completed_Text_Script(Completed_Text_ScriptDesc desc)
    : c_strings(std::move(desc.c_strings)),
      c_images(desc.c_images.begin(), desc.c_images.end()),
      Completed_Text(desc.Completed_Text) {}

void Completed_Text_Script::UpdateCText() {
  Device* device = world().services().device;
  if (!device) return;
  // Without a device the earlier index stays; it begins at 0, so the first caption shows until a
  // draw is made.
  value = device->random_int(static_cast<int>(c_strings.size()));
}

void Completed_Text_Script::update() {
  // This also covers an empty caption list, where an index of 0 already fails the size test and
  // the pictures stay as they are.
  if (!Completed_Text || value < 0 || value >= static_cast<int>(c_strings.size())) return;
  Completed_Text->text = c_strings[value];
  // The index was checked against the captions only. With five captions but four pictures, a value
  // of 4 shows its caption and switches every picture off.
  for (size_t k = 0; k < c_images.size(); ++k)
    if (c_images[k]) c_images[k]->set_active(static_cast<int>(k) == value);
}

}  // namespace sky

/*
 * Steps the stored quality choice on a tap and mirrors it in a label; the tap writes to the store
 * alone, and the label catches up when `update` next runs.
 */
#include "game/services/graphics_quality_setting.h"

#include "game/state/graphics_quality.h"
#include "game/state/pref_keys.h"
#include "platform/prefs/pref_store.h"

namespace sky {

GraphicsQualitySetting::GraphicsQualitySetting(Text* quality_text) : quality_text(quality_text) {}

void GraphicsQualitySetting::on_enable() {
  // Without this call the panel could open showing the label's old text until the first update.
  update();
}

void GraphicsQualitySetting::update() {
  PrefStore* prefs = world().services().prefs;
  if (!prefs || !quality_text) return;
  const int choice = graphics_quality_choice(prefs->get_int(k_graphics_quality, 0));
  const std::string_view name = k_graphics_qualities[static_cast<size_t>(choice)].name;
  if (quality_text->text != name) quality_text->text = name;
}

void GraphicsQualitySetting::QualityButton() {
  PrefStore* prefs = world().services().prefs;
  if (!prefs) return;
  prefs->set_int(k_graphics_quality, next_graphics_quality(prefs->get_int(k_graphics_quality, 0)));
}

}  // namespace sky

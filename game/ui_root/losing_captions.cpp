/*
 * Both components make a fresh random draw in `on_enable` and again in `start`, so when both run,
 * the later draw is the one that stays on screen.
 */
#include "game/ui_root/losing_captions.h"

#include "platform/device/device.h"
#include "platform/ui/color.h"

namespace sky {

LossingTextSelect::LossingTextSelect(LossingTextSelectDesc desc) : text(desc.text.begin(), desc.text.end()) {}

void LossingTextSelect::on_enable() {
  Choose();
}

void LossingTextSelect::start() {
  Choose();
}

void LossingTextSelect::Choose() {
  Device* device = world().services().device;
  if (!device) return;
  RandomeValue = device->random_int(static_cast<int>(text.size()));
  // Entries not drawn are switched off too: with three captions and a draw of 1, entry 1 goes on
  // while 0 and 2 go off.
  for (size_t k = 0; k < text.size(); ++k)
    if (text[k]) text[k]->set_active(static_cast<int>(k) == RandomeValue);
}

LosingtextColorScript::LosingtextColorScript(LosingtextColorScriptDesc desc)
    : textColor(std::move(desc.textColor)) {}

void LosingtextColorScript::on_enable() {
  Choose();
}

void LosingtextColorScript::start() {
  Choose();
}

void LosingtextColorScript::Choose() {
  mytext = game_object().get<Text>();
  Device* device = world().services().device;
  if (!device) return;
  RandomValue = device->random_int(static_cast<int>(textColor.size()));
  if (!mytext || RandomValue >= static_cast<int>(textColor.size())) return;
  // The palette's green and blue are read crosswise: that is how the captions have always looked.
  const glm::u8vec4 entry = textColor[RandomValue];
  // An entry with r 200, g 10, b 90 gives the colour 200, 90, 10; its own alpha is ignored.
  mytext->color = rgba8(entry.r, entry.b, entry.g, 255);
}

}  // namespace sky

#include "game/shop/unlock_celebration.h"

#include <algorithm>
#include <cmath>

#include "game/services/sound_manager.h"
#include "platform/prefs/pref_store.h"
#include "platform/ui/image.h"

namespace sky {
namespace {

constexpr float k_pi = 3.14159265f;
constexpr float k_pop_peak = 0.38f;      // extra scale at the top of the pop
constexpr float k_pop_rise = 0.14f;      // seconds to the top
constexpr float k_spark_reach = 250.0f;  // reference pixels the farthest spark flies

float ease_out(float x) {
  const float inverse = 1.0f - std::clamp(x, 0.0f, 1.0f);
  return 1.0f - inverse * inverse * inverse;
}

// Up quickly, then back to rest in a wobble that dies away.
float pop_scale(float t) {
  if (t < k_pop_rise) return 1.0f + k_pop_peak * ease_out(t / k_pop_rise);
  const float after = t - k_pop_rise;
  return 1.0f + k_pop_peak * std::exp(-after / 0.12f) * std::cos(after * 18.0f);
}

}  // namespace

UnlockCelebration::UnlockCelebration(UnlockCelebrationDesc desc)
    : purchased_key_(desc.purchased_key),
      chosen_key_(desc.chosen_key),
      number_(desc.number),
      preview_(desc.preview),
      burst_(desc.burst) {}

void UnlockCelebration::awake() {
  PrefStore* prefs = world().services().prefs;
  for_sale_ = prefs && prefs->get_int(purchased_key_, 0) == 0;
}

void UnlockCelebration::update() {
  if (PrefStore* prefs = world().services().prefs) {
    if (prefs->get_int(purchased_key_, 0) == 0) for_sale_ = true;
    // The choice is stored at the end of the count-down: the item is now wholly the player's.
    if (for_sale_ && prefs->get_int(purchased_key_, 0) == 1 && prefs->get_int(chosen_key_, 0) == number_)
      begin();
  }
  if (!celebrating()) return;
  time_ += world().delta_time();
  if (time_ < k_seconds) {
    play(time_);
    return;
  }
  time_ = -1.0f;
  if (preview_) preview_->scale = glm::vec2(1.0f);
  if (burst_) burst_->set_active(false);
}

void UnlockCelebration::begin() {
  for_sale_ = false;
  time_ = 0.0f;
  if (burst_) burst_->set_active(true);
  play(0.0f);
  if (SoundManager* sound = SoundManager::instance.get()) sound->Unlock_Click();
}

void UnlockCelebration::play(float t) {
  if (preview_) preview_->scale = glm::vec2(pop_scale(t));
  if (!burst_) return;
  const auto& pieces = burst_->children();
  const float fade = 1.0f - std::clamp((t - 0.3f) / (k_seconds - 0.3f), 0.0f, 1.0f);
  for (size_t i = 0; i < pieces.size(); ++i) {
    auto* rect = pieces[i]->get<RectTransform>();
    auto* image = pieces[i]->get<Image>();
    if (!rect || !image) continue;
    if (i == 0) {
      // The ring swells behind the pop and fades as it goes.
      rect->scale = glm::vec2(0.7f + 1.3f * ease_out(t / 0.45f));
      image->color.a = 0.4f * (1.0f - std::clamp(t / 0.45f, 0.0f, 1.0f));
      continue;
    }
    // Sparks go out all round, unevenly far, slow down and fade; the gems among them turn as they go.
    const float count = static_cast<float>(pieces.size() - 1);
    const float angle =
        2.0f * k_pi * static_cast<float>(i - 1) / count + 0.35f * std::sin(static_cast<float>(i) * 2.4f);
    const float reach = k_spark_reach * (0.65f + 0.175f * static_cast<float>(i % 3));
    rect->offset = glm::vec2(std::cos(angle), std::sin(angle)) * reach * ease_out(t / 0.6f);
    rect->scale = glm::vec2(1.0f - 0.45f * t / k_seconds);
    image->color.a = fade;
    if (i % 2 == 1) image->rotation_degrees = 360.0f * t;
  }
}

}  // namespace sky

/*
 * Moves each clip of an animator forward by the frame's game time and writes the result to the
 * object's scale or group alpha, or hands it to a callback. update works out how much of the frame
 * counts for a clip, and apply advances that clip's entry in progress_, which on_enable sets back
 * to zero. The two vectors share indices. progress_ holds a fraction from 0 to 1 for fades but
 * seconds for pulses and pop-ins.
 */
#include "platform/ui/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/world.h"
#include "platform/ui/canvas.h"

namespace sky {
namespace {

constexpr float k_pi = 3.14159265358979f;

float smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Overshoots a little before settling at 1, so a panel lands instead of appearing.
float back_out(float t) {
  // Shifted to run from -1 to 0, the cubic gives 0 at the start and 1 at the end, with a peak of
  // about 1.10 near t = 0.58.
  t = std::clamp(t, 0.0f, 1.0f) - 1.0f;
  constexpr float s = 1.7f;
  return 1.0f + t * t * ((s + 1.0f) * t + s);
}

void set_uniform_scale(GameObject& object, float scale) {
  if (auto* rect = object.get<RectTransform>()) rect->scale = glm::vec2(scale);
}

}  // namespace

Animator::Animator(AnimatorDesc desc) : clips_(std::move(desc.clips)), progress_(clips_.size(), 0.0f) {
  set_enabled(desc.enabled);
}

void Animator::set_float(std::string_view name, float value) {
  for (auto& [key, stored] : parameters_)
    if (key == name) {
      stored = value;
      return;
    }
  parameters_.emplace_back(std::string(name), value);
}

float Animator::get_float(std::string_view name) const {
  for (const auto& [key, stored] : parameters_)
    if (key == name) return stored;
  return 0.0f;
}

void Animator::on_enable() {
  time_ = 0.0f;
  std::fill(progress_.begin(), progress_.end(), 0.0f);
  // A step of zero time puts the starting look in place before the first update. Custom clips are
  // left out so their callback does not run here.
  for (size_t i = 0; i < clips_.size(); ++i)
    if (clips_[i].kind != ClipKind::custom) apply(i, 0.0f);
}

void Animator::update() {
  const float dt = world().delta_time();
  time_ += dt;
  for (size_t i = 0; i < clips_.size(); ++i) {
    const AnimatorClip& clip = clips_[i];
    // With a delay of 0.5, a 0.016 s frame that ends at 0.51 passes on 0.01 s; earlier frames pass
    // 0, which keeps rewriting the starting look.
    const bool delayed = clip.kind == ClipKind::fade || clip.kind == ClipKind::pop_in;
    // Only the part of this frame past the delay moves the clip.
    apply(i, delayed ? std::clamp(time_ - clip.delay, 0.0f, dt) : dt);
  }
}

void Animator::apply(size_t clip_index, float dt) {
  const AnimatorClip& clip = clips_[clip_index];
  float& progress = progress_[clip_index];
  // Keeps the divisions below finite for a clip of zero length.
  const float seconds = std::max(clip.seconds, 1e-3f);
  switch (clip.kind) {
    case ClipKind::fade: {
      const float target = clip.parameter.empty() ? 1.0f : std::clamp(get_float(clip.parameter), 0.0f, 1.0f);
      const float step = dt / seconds;
      // Progress moves at a steady rate and stops at the target from either side; smoothing is
      // applied only to the alpha, so reversing midway causes no jump.
      progress = progress < target ? std::min(target, progress + step) : std::max(target, progress - step);
      if (auto* group = game_object().get<CanvasGroup>())
        group->alpha = clip.from + (clip.to - clip.from) * smooth(progress);
      break;
    }
    case ClipKind::pulse:
      if (get_float(clip.parameter) >= 0.5f) {
        progress += dt;
        set_uniform_scale(game_object(),
                          1.0f + clip.amount * 0.5f * (1.0f - std::cos(2.0f * k_pi * progress / seconds)));
      } else if (progress > 0.0f) {
        // Finish the beat under way, so the scale never jumps back to rest.
        const float beat_end = std::ceil(progress / seconds) * seconds;
        // For beats of 0.5 s stopped at 1.2 s, beat_end is 1.5; on reaching it progress returns to
        // 0, where the cosine gives a scale of 1.
        progress = std::min(beat_end, progress + dt);
        if (progress >= beat_end) progress = 0.0f;
        set_uniform_scale(game_object(),
                          1.0f + clip.amount * 0.5f * (1.0f - std::cos(2.0f * k_pi * progress / seconds)));
      }
      break;
    case ClipKind::pop_in:
      // The last step may run past the end, where back_out clamps to 1. After that the scale is no
      // longer written.
      if (progress <= seconds) {
        progress += dt;
        set_uniform_scale(game_object(), clip.from + (1.0f - clip.from) * back_out(progress / seconds));
      }
      break;
    case ClipKind::custom:
      if (clip.step) clip.step(*this, dt);
      break;
  }
}

}  // namespace sky

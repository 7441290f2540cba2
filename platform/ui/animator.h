#pragma once
// `Animator`: an animation controller with an enabled switch and float parameters by name, driving a few
// kinds of small tweens on its own object each frame (game time, so it rests while an ad covers the game):
// - fade: the object's `CanvasGroup` alpha follows a parameter (0 -> `from`, 1 -> `to`) at a steady pace,
//   or, with no parameter, runs from `from` to `to` once each time the animator is enabled;
// - pulse: while a parameter is 1, the object's `RectTransform` beats in scale; back to rest at 0;
// - pop_in: each time it is enabled, the scale grows from `from` to 1 with a little overshoot;
// - custom: a callback each frame, for anything else (the runner rig's win animation).
// Fades start from `from` whenever the animator is enabled. A parameter never set reads 0. A fade or a
// pop_in with a `delay` holds its starting look for that long after each enable before it moves.
// It does not blend clips, keep keyframes or fire events.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/component.h"

namespace sky {

class Animator;

enum class ClipKind { fade, pulse, pop_in, custom };

struct AnimatorClip {
  ClipKind kind = ClipKind::fade;
  std::string parameter{};  // fade and pulse: what drives it; an empty name makes a fade run on enable
  float seconds = 0.3f;     // fade: a full change; pulse: one beat; pop_in: its length
  float from = 0.0f;        // fade: alpha at parameter 0 and on enable; pop_in: the starting scale
  float to = 1.0f;          // fade: alpha at parameter 1, or where a fade on enable ends
  float amount = 0.15f;     // pulse: extra scale at the top of a beat
  float delay = 0.0f;       // fade and pop_in: seconds held at the start after each enable
  std::function<void(Animator&, float delta_seconds)> step{};  // custom
};

struct AnimatorDesc {
  std::vector<AnimatorClip> clips{};
  bool enabled = true;
};

class Animator final : public ComponentOf<Animator> {
 public:
  explicit Animator(AnimatorDesc desc = {});

  void set_float(std::string_view name, float value);
  float get_float(std::string_view name) const;
  // Seconds of game time since the animator was last enabled.
  float time() const { return time_; }

  void on_enable() override;
  void update() override;

 private:
  void apply(size_t clip_index, float delta_seconds);

  std::vector<AnimatorClip> clips_;
  std::vector<float> progress_;  // per clip: where the tween stands
  std::vector<std::pair<std::string, float>> parameters_;
  float time_ = 0.0f;
};

}  // namespace sky

#pragma once
// `Slider`: a bar that shows where a value sits in a range (the level progress bar). Its value always stays
// inside the range: setting the value, the minimum or the maximum clamps it again. It draws a rounded track
// and a rounded fill from the left over its rectangle.
// It does not take drags: the player never moves it, the game sets it.
#include <glm/glm.hpp>

#include "engine/component.h"

namespace sky {

struct SliderDesc {
  float min_value = 0.0f;
  float max_value = 1.0f;
  float value = 0.0f;
  glm::vec4 track_color{0.0f, 0.0f, 0.0f, 0.25f};
  glm::vec4 fill_color{1.0f};
  float padding = 6.0f;  // reference pixels between the track's edge and the fill
};

class Slider final : public ComponentOf<Slider> {
 public:
  explicit Slider(SliderDesc desc = {});

  float min_value() const { return min_; }
  float max_value() const { return max_; }
  float value() const { return value_; }
  void set_min_value(float min_value);
  void set_max_value(float max_value);
  void set_value(float value);
  // Where the value sits, 0 at the minimum to 1 at the maximum (0 for an empty range).
  float normalized_value() const;

  glm::vec4 track_color;
  glm::vec4 fill_color;
  float padding;

 private:
  float min_;
  float max_;
  float value_;
};

}  // namespace sky

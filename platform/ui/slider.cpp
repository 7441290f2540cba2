#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

namespace sky {

Slider::Slider(SliderDesc desc)
    : track_color(desc.track_color),
      fill_color(desc.fill_color),
      padding(desc.padding),
      min_(desc.min_value),
      max_(desc.max_value),
      value_(0.0f) {
  set_value(desc.value);
}

void Slider::set_min_value(float min_value) {
  min_ = min_value;
  set_value(value_);
}

void Slider::set_max_value(float max_value) {
  max_ = max_value;
  set_value(value_);
}

void Slider::set_value(float value) {
  if (std::isnan(value)) value = min_;
  // A range given the wrong way round (a level whose finish lies behind its start) still clamps.
  value_ = std::clamp(value, std::min(min_, max_), std::max(min_, max_));
}

float Slider::normalized_value() const {
  if (max_ == min_) return 0.0f;
  return std::clamp((value_ - min_) / (max_ - min_), 0.0f, 1.0f);
}

}  // namespace sky

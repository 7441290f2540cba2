#pragma once
// Sets of sideways positions as sorted, disjoint closed intervals, and the few operations the level
// checks walk with. Small and allocation-light; it does not merge across tolerances of its own.
#include <vector>

namespace sky {

struct Interval {
  float lo = 0.0f;
  float hi = 0.0f;
};

class IntervalSet final {
 public:
  IntervalSet() = default;
  explicit IntervalSet(Interval only);

  const std::vector<Interval>& parts() const { return parts_; }
  bool empty() const { return parts_.empty(); }
  bool contains(float x) const;
  // The sum of the parts' widths.
  float width() const;

  // Adds an interval, merging where it touches or overlaps.
  void add(Interval in);
  IntervalSet intersect(const IntervalSet& other) const;
  IntervalSet intersect(Interval in) const;
  // Removes an open interval: its ends stay in the set.
  IntervalSet subtract(Interval in) const;
  // Widens every part by `by` on each side.
  IntervalSet dilate(float by) const;

 private:
  std::vector<Interval> parts_;
};

}  // namespace sky

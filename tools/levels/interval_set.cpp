/*
 * Keeps a list of closed intervals in ascending order and rebuilds it into a fresh vector for each
 * change. The single-pass loops rely on that order: add() restores it, while intersect() and
 * subtract() walk the parts in order and so pass it on.
 */
#include "tools/levels/interval_set.h"

#include <algorithm>

namespace sky {

IntervalSet::IntervalSet(Interval only) {
  if (only.lo <= only.hi) parts_.push_back(only);
}

bool IntervalSet::contains(float x) const {
  for (const Interval& p : parts_) {
    if (x >= p.lo && x <= p.hi) return true;
  }
  return false;
}

float IntervalSet::width() const {
  float sum = 0.0f;
  for (const Interval& p : parts_) sum += p.hi - p.lo;
  return sum;
}

void IntervalSet::add(Interval in) {
  // A reversed interval adds nothing, but a single point with lo equal to hi counts.
  if (in.lo > in.hi) return;
  std::vector<Interval> merged;
  merged.reserve(parts_.size() + 1);
  bool placed = false;
  for (const Interval& p : parts_) {
    if (p.hi < in.lo) {
      merged.push_back(p);
    } else if (p.lo > in.hi) {
      if (!placed) merged.push_back(in);
      placed = true;
      merged.push_back(p);
    } else {
      // Absorbs the part instead of copying it: adding {1, 3} to {0, 1} and {3, 4} gives {0, 4}.
      in.lo = std::min(in.lo, p.lo);
      in.hi = std::max(in.hi, p.hi);
    }
  }
  if (!placed) merged.push_back(in);
  parts_ = std::move(merged);
}

IntervalSet IntervalSet::intersect(Interval in) const {
  IntervalSet out;
  for (const Interval& p : parts_) {
    const Interval both{std::max(p.lo, in.lo), std::min(p.hi, in.hi)};
    if (both.lo <= both.hi) out.parts_.push_back(both);
  }
  return out;
}

IntervalSet IntervalSet::intersect(const IntervalSet& other) const {
  IntervalSet out;
  size_t i = 0, j = 0;
  while (i < parts_.size() && j < other.parts_.size()) {
    const Interval& a = parts_[i];
    const Interval& b = other.parts_[j];
    const Interval both{std::max(a.lo, b.lo), std::min(a.hi, b.hi)};
    // Whichever interval ends first cannot meet anything later in the other list.
    if (both.lo <= both.hi) out.parts_.push_back(both);
    (a.hi < b.hi ? i : j)++;
  }
  return out;
}

IntervalSet IntervalSet::subtract(Interval in) const {
  IntervalSet out;
  for (const Interval& p : parts_) {
    if (p.hi <= in.lo || p.lo >= in.hi) {
      out.parts_.push_back(p);
      continue;
    }
    // {0, 2} less {0, 1} leaves the point {0, 0} and {1, 2}.
    if (p.lo <= in.lo) out.parts_.push_back({p.lo, in.lo});
    if (p.hi >= in.hi) out.parts_.push_back({in.hi, p.hi});
  }
  return out;
}

IntervalSet IntervalSet::dilate(float by) const {
  IntervalSet out;
  // Widened neighbours may overlap, so add() merges them.
  for (const Interval& p : parts_) out.add({p.lo - by, p.hi + by});
  return out;
}

}  // namespace sky

#pragma once
// The vibrator behind a test's Device: it only records the pulses it is asked for, so a suite can count
// them and nothing rumbles.
#include <vector>

#include "platform/device/device.h"

namespace sky {

class CountingVibrator final : public Vibrator {
 public:
  void vibrate(int milliseconds) override { calls.push_back(milliseconds); }
  std::vector<int> calls;  // milliseconds, in order
};

}  // namespace sky

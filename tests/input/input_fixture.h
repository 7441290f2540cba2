#pragma once
// A fresh input system registered in a fresh world, with the debug log quiet and drained; `frame()` runs
// one whole world frame, so input is read exactly where the game reads it.
#include <gtest/gtest.h>

#include "base/log.h"
#include "engine/world.h"
#include "platform/input/input.h"

namespace sky::test {

class InputFixture : public ::testing::Test {
 protected:
  InputFixture() {
    set_log_echo(false);
    take_log_lines();
    world.add_system(input);
  }
  void frame() { world.frame(1.0 / 60.0); }

  Input input;
  World world{Services{.input = &input}};
};

}  // namespace sky::test

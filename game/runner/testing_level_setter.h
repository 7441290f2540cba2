#pragma once
// `TestingLevelSetter`: a tester's aid that stores a chosen level number when its object is created,
// once per installation (`isDirect`, guarded by "isFirst") or every time. No shipped scene carries it; on
// a desktop the command line's `--level N` does the same job.
// Library: sky_runner.
#include "engine/world.h"

namespace sky {

struct TestingLevelSetterDesc {
  int last_level = 1;
  bool isDirect = true;
};

class TestingLevelSetter final : public ComponentOf<TestingLevelSetter> {
 public:
  explicit TestingLevelSetter(TestingLevelSetterDesc desc = {})
      : last_level(desc.last_level), isDirect(desc.isDirect) {}

  int last_level;
  bool isDirect;

  void awake() override;
  // Stores `last_level` once per installation.
  void DirectFuntion();
  // Stores `last_level` now.
  void InDirectFunction();
};

}  // namespace sky

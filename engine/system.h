#pragma once
// A system is a platform service that takes part in the world's frame: input polling and event delivery
// (step 1), fixed physics steps (step 2), UI layout and clicks (step 6) and rendering (step 7).
// Systems are called in the order they were added; each overrides only the steps it serves.
namespace sky {

class World;

class System {
 public:
  virtual ~System() = default;
  virtual void poll(World&) {}
  virtual void fixed_step(World&, float /*step_seconds*/) {}
  virtual void layout(World&) {}
  virtual void render(World&) {}
};

}  // namespace sky

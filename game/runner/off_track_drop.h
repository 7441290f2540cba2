#pragma once
// `OffTrackDrop`, on each ball: a ball whose centre has left the track falls. Nothing solid straight
// under the centre for a moment (longer than a seam between two slabs takes to pass) means the ball has
// gone over an edge: its collider is switched off, so no corner of the track can hold it up while its
// controller keeps it within its limits, and it drops under gravity until it is out of sight, where the
// rig's fall check ends the run. A new wait at the start gate (a level's start, a revive) gives the ball
// its collider back.
// It does not end the run itself, move the ball sideways, or look at anything but the track below.
// Library: sky_runner.
#include "engine/world.h"

namespace sky {

class OffTrackDrop final : public ComponentOf<OffTrackDrop> {
 public:
  // How far below the centre the track may lie and still hold the ball: a step down is not an edge.
  static constexpr float k_support_depth = 3.0f;
  // How long the centre may have nothing below it: a seam passes in far less, any real gap takes more.
  static constexpr float k_grace_seconds = 0.05f;

  // Watches the track below the centre while the run is live, drops the ball once it has left it.
  void update() override;
  bool dropping() const { return dropping_; }

 private:
  void start_dropping();
  void stop_dropping();

  float unsupported_seconds_ = 0.0f;
  float fall_speed_ = 0.0f;
  bool dropping_ = false;
};

}  // namespace sky

#pragma once
// What the start screen shows behind its panels: a day sky with clouds, the first slabs of a track with
// its two balls waiting at the start, a few gems and an obstacle further on. Decoration only: nothing
// moves and nothing collides. Kept apart from the UI builder because the render and UI headers each
// define their own `rgba8`.
namespace sky {

class World;

void build_boot_environment(World& world);

}  // namespace sky

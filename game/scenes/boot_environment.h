#pragma once
// What the start screen shows behind its panels, once for each level band: "En_01" a bright day, "En_02" a
// warm dusk and "En_03" a deep evening, in the colours the levels of that band wear (their sky, fog,
// clouds, track, gems, obstacles and scenery). Each holds its own camera, the first slabs of a track with
// its two balls waiting at the start (dressed in the stored skin and theme), a few gems, an obstacle
// further on and some floating scenery. `StartEnvironMentScript` on "StartEnvironment" keeps the one of
// the stored level's band active; the others stay off, so theirs is the camera the renderer draws through.
// Decoration only: nothing moves and nothing collides.
namespace sky {

class World;

void build_boot_environment(World& world);

}  // namespace sky

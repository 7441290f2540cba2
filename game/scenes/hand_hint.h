#pragma once
// The hand hint "HandTouchCanvas", shown while the rig waits at the start gate: it says how to steer and
// how to start, in the input the player is using. On a touch screen two thumbs, one under each ball,
// slide across their own half ("HandThumbs"); where a keyboard is in use each ball shows its two keys
// instead ("HandKeys"). Which of the two shows follows `Input::keyboard_in_use` every frame, and the
// thumbs and keys stay under the balls wherever the camera puts them on the screen, each on its own half:
// balls near the middle (revived onto their inner limits) have theirs set out to the side, clear of the
// middle line. Its words sit on a dark pill, so they read over the bright track of every band and theme.
// It does not decide when it shows: the rig (`PlayerController`) activates and deactivates it.
// Library: sky_scenes.
#include "engine/world.h"

namespace sky {

// Builds the hint for the two balls; returns "HandTouchCanvas".
GameObject& build_hand_hint(World& world, GameObject& left_ball, GameObject& right_ball);

}  // namespace sky

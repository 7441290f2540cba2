#pragma once
// The notice that progress is not being saved, built under the UI root: "SavingNotice" (its own canvas,
// over every panel and fade, under the loading screen) carries `SavingNotice`, and its child
// "SavingNoticeToast", a dark pill across the top of the screen with a gold "!" and the white words
// "PROGRESS IS NOT BEING SAVED", readable over every band and theme. The toast pops in, stays, and fades in
// its last moments; it catches no taps.
// It does not decide when the toast shows: `SavingNotice` does.
// Library: sky_scenes.
#include "engine/world.h"

namespace sky {

void build_saving_notice(World& world, GameObject& ui);

}  // namespace sky

#pragma once
// The in-run panel, built whole into the node "C_Ui_Panle" that the UI root made: the level badge, the
// progress bar (which fades out while the start screen shows and back in with the run) and the gem
// counter in the top corner, hidden until a counted level shows it.
// It adds none of the panel's scripts: the UI root puts `CurruntUIScript`, `Level_ProgressScript` and
// `PointsUIScript` on "UI" with what this hands back.
// Library: sky_scenes.
#include "game/ui_root/gem_counter_ui.h"

namespace sky {

class World;
class GameObject;
class Slider;
class Text;
class StartCanvasButtonScript;

// What the UI root keeps of the panel.
struct InRunPanel {
  Text* level;
  Slider* progress;
  PointsUIScriptDesc gems;
};

// `root` is the UI root's script, whose start screen the progress bar gives way to.
InRunPanel build_in_run_panel(World& world, GameObject& panel, StartCanvasButtonScript& root);

}  // namespace sky

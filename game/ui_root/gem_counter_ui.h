#pragma once
// Gem figures on screen, in the "00" format: `PointsUIScript` shows the counted level's gem counter panel
// (collected against the level's total) and hides it in every other level; `Total_Point_Script` shows the
// stored gem balance on four labels each frame, so they follow every step of a count-up or purchase.
// They only read: the counters belong to `PointScript`, the balance to the preference store.
// Library: sky_ui_root.
#include "engine/ref.h"
#include "engine/world.h"
#include "platform/ui/text.h"

namespace sky {

struct PointsUIScriptDesc {
  GameObject* PointsCountUI = nullptr;
  Text* TotalText = nullptr;
  Text* CurruntText = nullptr;
};

class PointsUIScript final : public ComponentOf<PointsUIScript> {
 public:
  explicit PointsUIScript(PointsUIScriptDesc desc = {});

  Ref<GameObject> PointsCountUI;
  Ref<Text> TotalText;
  Ref<Text> CurruntText;

  void update() override;
};

struct Total_Point_ScriptDesc {
  Text* Total_Text = nullptr;
  Text* Total_Text2 = nullptr;
  Text* Total_Text3 = nullptr;
  Text* Total_Text4 = nullptr;
};

class Total_Point_Script final : public ComponentOf<Total_Point_Script> {
 public:
  explicit Total_Point_Script(Total_Point_ScriptDesc desc = {});

  Ref<Text> Total_Text;
  Ref<Text> Total_Text2;
  Ref<Text> Total_Text3;
  Ref<Text> Total_Text4;

  void update() override;
};

}  // namespace sky

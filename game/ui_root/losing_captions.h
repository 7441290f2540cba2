#pragma once
// The losing captions of the game-over panel: `LossingTextSelect` shows one caption of its list, chosen at
// random each time its object is shown; `LosingtextColorScript` gives its own text a random colour of its
// palette each time, reading the palette entry's green and blue crosswise. With an empty list or palette
// nothing changes.
// Library: sky_ui_root.
#include <glm/gtc/type_precision.hpp>

#include <vector>

#include "engine/ref.h"
#include "engine/world.h"
#include "platform/ui/text.h"

namespace sky {

struct LossingTextSelectDesc {
  std::vector<GameObject*> text{};
};

class LossingTextSelect final : public ComponentOf<LossingTextSelect> {
 public:
  explicit LossingTextSelect(LossingTextSelectDesc desc = {});

  std::vector<Ref<GameObject>> text;

  void on_enable() override;
  void start() override;

 private:
  void Choose();
  int RandomeValue = 0;
};

struct LosingtextColorScriptDesc {
  std::vector<glm::u8vec4> textColor{};
};

class LosingtextColorScript final : public ComponentOf<LosingtextColorScript> {
 public:
  explicit LosingtextColorScript(LosingtextColorScriptDesc desc = {});

  std::vector<glm::u8vec4> textColor;

  void on_enable() override;
  void start() override;

 private:
  void Choose();
  Ref<Text> mytext;
  int RandomValue = 0;
};

}  // namespace sky

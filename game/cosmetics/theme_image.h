#pragma once
// `Top_Image_Bg_Color_Script`: tints a target UI image in the colour of "game_theme" every frame (the
// three band colours at alpha 150) and mirrors the target's colour onto a second image. An unknown theme
// leaves the target as it is; the mirror still copies.
// It keeps no state. Kept apart from the mesh appliers so UI builders need no render header.
// Library: sky_cosmetics.
#include "engine/ref.h"
#include "engine/world.h"
#include "platform/ui/image.h"

namespace sky {

struct Top_Image_Bg_Color_ScriptDesc {
  Image* targetImage = nullptr;
  Image* myImage = nullptr;
};

class Top_Image_Bg_Color_Script final : public ComponentOf<Top_Image_Bg_Color_Script> {
 public:
  explicit Top_Image_Bg_Color_Script(Top_Image_Bg_Color_ScriptDesc desc = {});

  Ref<Image> targetImage;
  Ref<Image> myImage;

  void update() override;
};

}  // namespace sky

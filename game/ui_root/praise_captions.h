#pragma once
// The praise of the level-complete panel: six praise pictures that each show the sprite of the stored
// level's band every frame (no change above level 60), and `Completed_Text_Script`, which picks a praise
// caption at random when a level is won and shows that caption with its own picture every frame.
// It does not decide when a level is won (the left ball at the finish calls `UpdateCText`).
// `c_strings` must not be empty; `c_images` holds one picture per caption.
// Library: sky_ui_root.
#include <string>
#include <vector>

#include "engine/ref.h"
#include "engine/world.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace sky {

class Text_Image_Bravo_Script final : public ComponentOf<Text_Image_Bravo_Script> {
 public:
  Ref<Image> B_Image;
  Sprite b_01, b_02, b_03;
  void update() override;
};

class Text_Image_Cool_Script final : public ComponentOf<Text_Image_Cool_Script> {
 public:
  Ref<Image> c_Image;
  Sprite c_01, c_02, c_03;
  void update() override;
};

class Text_Image_Escellent_Script final : public ComponentOf<Text_Image_Escellent_Script> {
 public:
  Ref<Image> e_Image;
  Sprite e_01, e_02, e_03;
  void update() override;
};

class Text_Image_Good_script final : public ComponentOf<Text_Image_Good_script> {
 public:
  Ref<Image> g_Image;
  Sprite g_01, g_02, g_03;
  void update() override;
};

class Text_Image_Great_script final : public ComponentOf<Text_Image_Great_script> {
 public:
  Ref<Image> g_Image;
  Sprite g_01, g_02, g_03;
  void update() override;
};

class Text_Image_Not_Bad_script final : public ComponentOf<Text_Image_Not_Bad_script> {
 public:
  Ref<Image> n_Image;
  Sprite n_01, n_02, n_03;
  void update() override;
};

struct Completed_Text_ScriptDesc {
  std::vector<std::string> c_strings{};
  std::vector<GameObject*> c_images{};
  Text* Completed_Text = nullptr;
};

class Completed_Text_Script final : public ComponentOf<Completed_Text_Script> {
 public:
  explicit Completed_Text_Script(Completed_Text_ScriptDesc desc = {});

  std::vector<std::string> c_strings;
  std::vector<Ref<GameObject>> c_images;
  Ref<Text> Completed_Text;

  // Picks a new praise caption at random.
  void UpdateCText();
  // Shows the chosen caption and only its picture.
  void update() override;

 private:
  int value = 0;
};

}  // namespace sky

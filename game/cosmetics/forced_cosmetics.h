#pragma once
// `GameTextureManager` and `GameThemeManager` force a stored choice when their object is created: they
// write "game_texture" = `curruntTexture` or "game_theme" = `curruntTheme`, owned or not, in range or not.
// A scene that carries one overwrites the player's choice; nothing happens per frame.
// Library: sky_cosmetics.
#include "engine/world.h"

namespace sky {

class GameTextureManager final : public ComponentOf<GameTextureManager> {
 public:
  explicit GameTextureManager(int texture = 0) : curruntTexture(texture) {}

  int curruntTexture;

  void awake() override;
};

class GameThemeManager final : public ComponentOf<GameThemeManager> {
 public:
  explicit GameThemeManager(int theme = 0) : curruntTheme(theme) {}

  int curruntTheme;

  void awake() override;
};

}  // namespace sky

#pragma once
// Dresses one ball of a scene in the stored cosmetics: the ball's own mesh takes the theme's plain
// material (`PlayerTheme`), five skin objects "Texture_default" .. "Texture_04" are made under
// `skin_parent` (the default one empty, so the plain ball shows; the others a patterned shell just outside
// the ball, in the material of the skin and the stored theme), `PlayerTexture` keeps the stored skin's
// object on, and `PlayeTailScript` colours the trail by theme.
// Level scenes call it for both balls; the start screen and any preview may call it for theirs.
// It does not add a mesh or trail where there is none, and does not move anything: put the skins under
// the object that rolls, so they roll with it.
// Library: sky_cosmetics.
namespace sky {

class World;
class GameObject;
class TrailRenderer;

struct BallDressingDesc {
  GameObject* ball = nullptr;         // carries the mesh renderer that shows the theme
  GameObject* skin_parent = nullptr;  // where the skin objects go; null: the ball itself
  TrailRenderer* trail = nullptr;     // null: the ball's own trail, if it has one
};

void dress_ball(World& world, BallDressingDesc desc);

}  // namespace sky

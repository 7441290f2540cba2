// The cosmetic appliers follow the stored skin, theme and level every frame; the look tables keep every
// skin and theme distinct; ball dressing wires a ball so a shop choice shows on it the next frame.
#include <array>
#include <set>

#include "economy_fixture.h"
#include "game/cosmetics/ball_dressing.h"
#include "game/cosmetics/ball_preview.h"
#include "game/cosmetics/cosmetics_look.h"
#include "game/cosmetics/environment_dressing.h"
#include "game/cosmetics/forced_cosmetics.h"
#include "game/cosmetics/player_cosmetics.h"
#include "game/cosmetics/theme_image.h"

namespace sky::test {
namespace {

using CosmeticsTest = EconomyTest;

// The five objects are children of the ball and only the first starts switched on, so each later
// choice has to turn one object on and another off.
TEST_F(CosmeticsTest, PlayerTextureKeepsOnlyTheStoredSkinOn) {
  GameObject& ball = object("PLayer_Left");
  std::array<GameObject*, 5> skins{};
  for (int i = 0; i < 5; ++i) skins[i] = &object("skin" + std::to_string(i), i == 0, &ball);
  ball.add<PlayerTexture>(PlayerTextureDesc{skins[0], skins[1], skins[2], skins[3], skins[4]});
  // The order jumps about rather than counting up, and it ends on 2 because the unknown-skin check
  // below expects object 2 to be the one left on.
  for (int t : {3, 0, 4, 1, 2}) {
    set(k_game_texture, t);
    frames(1);
    // All five are checked after each change: going from 3 to 0, an applier that only switched on
    // object 0 would fail on object 3.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(skins[i]->active_self(), i == t) << "skin " << t << " object " << i;
  }
  set(k_game_texture, 9);
  frames(1);
  EXPECT_TRUE(skins[2]->active_self()) << "an unknown skin leaves the last one on";
}

// Three appliers read the same stored theme in one frame: the ball's material, the trail's two
// colours, and the badge image with its mirror.
TEST_F(CosmeticsTest, ThemeAppliersFollowTheTableAndIgnoreUnknownThemes) {
  GameObject& ball = object("PLayer_Left");
  MeshRenderer& mesh = ball.add<MeshRenderer>();
  TrailRenderer& trail = ball.add<TrailRenderer>();
  // One skin in three themes, so the array index is the theme number and any mismatch comes from
  // the theme alone.
  const std::array<Material, 3> materials = {ball_material(0, 0), ball_material(0, 1), ball_material(0, 2)};
  ball.add<PlayerTheme>(PlayerThemeDesc{&mesh, materials[0], materials[1], materials[2]});
  // The first three are start colours and the last three end colours, both by theme: theme 1
  // starts at c[1] = 0.2 and ends at c[4] = 0.5. All six differ, so a swapped pair shows.
  const std::array<glm::vec4, 6> c = {glm::vec4(0.1f), glm::vec4(0.2f), glm::vec4(0.3f),
                                      glm::vec4(0.4f), glm::vec4(0.5f), glm::vec4(0.6f)};
  ball.add<PlayeTailScript>(PlayeTailScriptDesc{&trail, c[0], c[1], c[2], c[3], c[4], c[5]});
  GameObject& ui = object("Badge");
  Image& target = ui.add<Image>();
  Image& mirror = object("Mirror").add<Image>();
  ui.add<Top_Image_Bg_Color_Script>(Top_Image_Bg_Color_ScriptDesc{&target, &mirror});

  // Written as 8-bit channels and scaled to 0..1, so 182 becomes about 0.714 and the alpha of 150
  // about 0.588. The comparison below is exact, so the applier must arrive at the same floats.
  const std::array<glm::vec4, 3> badge = {glm::vec4(182, 117, 245, 150) / 255.0f,
                                          glm::vec4(118, 184, 245, 150) / 255.0f,
                                          glm::vec4(78, 105, 140, 150) / 255.0f};
  // Theme 0 comes last, so materials[0] and c[0] are what the unknown theme 5 has to leave in
  // place.
  for (int t : {1, 2, 0}) {
    set(k_game_theme, t);
    frames(1);
    EXPECT_EQ(mesh.material(), materials[t]);
    EXPECT_EQ(trail.start_color(), c[t]);
    EXPECT_EQ(trail.end_color(), c[3 + t]);
    EXPECT_EQ(target.color, badge[t]);
    EXPECT_EQ(mirror.color, badge[t]);
  }
  set(k_game_theme, 5);
  // A colour outside the badge table, set by hand: it shows both that theme 5 leaves the target
  // alone and that the mirror takes its colour from the target, not from the table.
  target.color = glm::vec4(0.25f);
  frames(1);
  EXPECT_EQ(mesh.material(), materials[0]);
  EXPECT_EQ(trail.start_color(), c[0]);
  EXPECT_EQ(target.color, glm::vec4(0.25f));
  EXPECT_EQ(mirror.color, glm::vec4(0.25f)) << "the mirror copies even when the theme is unknown";
}

// Each piece copies the material of its own ball. The two balls carry different materials in every
// phase, so a piece following the wrong side fails.
TEST_F(CosmeticsTest, EnvironmentPiecesFollowTheirBallAndKeepTheLastMaterialWhenItIsGone) {
  GameObject& left = object("PLayer_Left");
  MeshRenderer& left_mesh = left.add<MeshRenderer>(MeshRendererSettings{.material = ball_material(1, 0)});
  GameObject& right = object("PLayer_Right");
  MeshRenderer& right_mesh = right.add<MeshRenderer>(MeshRendererSettings{.material = ball_material(2, 0)});
  GameObject& left_piece = object("LeftPiece");
  MeshRenderer& left_piece_mesh = left_piece.add<MeshRenderer>();
  left_piece.add<EnvironmentScript_Player_Left>();
  GameObject& right_piece = object("RightPiece");
  MeshRenderer& right_piece_mesh = right_piece.add<MeshRenderer>();
  right_piece.add<EnvironmentScript_Player_Right>();
  frames(1);
  EXPECT_EQ(left_piece_mesh.material(), ball_material(1, 0));
  EXPECT_EQ(right_piece_mesh.material(), ball_material(2, 0));

  // A change after the first copy shows that the pieces keep following and do not copy just once.
  left_mesh.set_material(ball_material(3, 1));
  right_mesh.set_material(ball_material(4, 2));
  frames(1);
  EXPECT_EQ(left_piece_mesh.material(), ball_material(3, 1));
  EXPECT_EQ(right_piece_mesh.material(), ball_material(4, 2));

  // The ball is switched off, not destroyed. The right ball changes in the same frame, to show
  // that one missing ball does not hold up the other piece.
  left.set_active(false);
  right_mesh.set_material(ball_material(0, 1));
  frames(1);
  EXPECT_EQ(left_piece_mesh.material(), ball_material(3, 1));
  EXPECT_EQ(right_piece_mesh.material(), ball_material(0, 1));
}

// The bands are 0 to 20, 21 to 40, and 41 upwards, with exactly one environment object on in each.
TEST_F(CosmeticsTest, StartEnvironmentFollowsTheLevelBand) {
  GameObject& en1 = object("En_01");
  GameObject& en2 = object("En_02", false);
  GameObject& en3 = object("En_03", false);
  object("Start").add<StartEnvironMentScript>(StartEnvironMentScriptDesc{&en1, &en2, &en3});
  struct Case {
    int level;
    std::array<bool, 3> shown;
  };
  // The levels sit on both sides of each edge, 20 and 21, then 40 and 41. The closing 20 steps
  // back down from 61, so the third object must go off and the first come on again.
  for (const Case& c :
       {Case{0, {true, false, false}}, Case{20, {true, false, false}}, Case{21, {false, true, false}},
        Case{40, {false, true, false}}, Case{41, {false, false, true}}, Case{61, {false, false, true}},
        Case{20, {true, false, false}}}) {
    set(k_last_played_level, c.level);
    frames(1);
    EXPECT_EQ(en1.active_self(), c.shown[0]) << c.level;
    EXPECT_EQ(en2.active_self(), c.shown[1]) << c.level;
    EXPECT_EQ(en3.active_self(), c.shown[2]) << c.level;
  }
}

// No frame runs between creation and the checks, so the values must be stored while the component
// is being added. The earlier skin 3 is overwritten, and 9 is stored as given even though the
// first test uses it as an unknown skin.
TEST_F(CosmeticsTest, ManagersForceTheirChoiceWhenCreated) {
  set(k_game_texture, 3);
  object("Forced").add<GameThemeManager>(2);
  object("ForcedSkin").add<GameTextureManager>(9);
  EXPECT_EQ(pref(k_game_theme), 2);
  EXPECT_EQ(pref(k_game_texture), 9);
}

TEST_F(CosmeticsTest, EverySkinAndThemeLooksDifferent) {
  // A look is seven values, base colour, pattern and pattern colour. The set drops duplicates, so
  // its size equals skins times themes only if no two combinations match.
  std::set<std::tuple<float, float, float, int, float, float, float>> looks;
  for (int theme = 0; theme < k_theme_count; ++theme)
    for (int skin = 0; skin < k_skin_count; ++skin) {
      const Material m = ball_material(skin, theme);
      looks.insert({m.base_color.r, m.base_color.g, m.base_color.b, static_cast<int>(m.pattern),
                    m.pattern_color.r, m.pattern_color.g, m.pattern_color.b});
      // This is a distance across the colour channels together: a gap of 0.2 in each of red, green
      // and blue gives about 0.346 and is still too small.
      EXPECT_GT(glm::length(m.pattern_color - m.base_color), 0.35f) << "pattern reads over its ball";
    }
  EXPECT_EQ(looks.size(), static_cast<size_t>(k_skin_count * k_theme_count));
  // The set only proves that looks are unequal; here each pair of themes, taken once, must also be
  // clearly apart in ball colour and trail start.
  for (int a = 0; a < k_theme_count; ++a)
    for (int b = a + 1; b < k_theme_count; ++b) {
      EXPECT_GT(glm::length(ball_material(0, a).base_color - ball_material(0, b).base_color), 0.2f);
      EXPECT_GT(glm::length(theme_trail(a).start - theme_trail(b).start), 0.2f);
    }
}

TEST_F(CosmeticsTest, PreviewsOfDifferentSkinsDiffer) {
  std::vector<std::vector<uint8_t>> images;
  for (int skin = 0; skin < k_skin_count; ++skin) {
    UiTexture texture;
    texture.width = texture.height = 96;
    // Theme, trail and the last argument stay fixed, so only the skin can make two previews
    // differ.
    draw_ball_preview(texture, ball_material(skin, 0), theme_trail(0), 0.3f);
    // Four bytes a pixel, 36,864 in all. The assertion stops the test here because the comparison
    // below indexes one image by another's size.
    ASSERT_EQ(texture.rgba.size(), 96u * 96u * 4u);
    EXPECT_EQ(texture.version, 1u);
    images.push_back(texture.rgba);
  }
  for (size_t a = 0; a < images.size(); ++a)
    for (size_t b = a + 1; b < images.size(); ++b) {
      // Stepping by 4 compares only the first byte of each pixel, so this counts pixels: more than
      // 200 of the 9,216 must differ, about 2 percent.
      int differing = 0;
      for (size_t i = 0; i < images[a].size(); i += 4) differing += images[a][i] != images[b][i];
      EXPECT_GT(differing, 200) << "skins " << a << " and " << b;
    }
}

// The choices are stored after dressing, so one frame of the wired appliers has to bring them in.
TEST_F(CosmeticsTest, DressedBallShowsAShopChoiceTheNextFrame) {
  GameObject& ball = object("PLayer_Left");
  MeshRenderer& mesh = ball.add<MeshRenderer>(MeshRendererSettings{.mesh = MeshKind::sphere, .material = {}});
  TrailRenderer& trail = ball.add<TrailRenderer>();
  dress_ball(world, {.ball = &ball});
  set(k_game_texture, 2);
  set(k_game_theme, 1);
  frames(1);
  // The ball's own mesh stays on skin 0 and takes only the theme; the chosen skin appears on a
  // child, in the same theme.
  EXPECT_EQ(mesh.material(), ball_material(0, 1));
  EXPECT_EQ(trail.start_color(), theme_trail(1).start);
  int shown = 0;
  for (GameObject* child : ball.children()) {
    if (!child->active_self()) continue;
    ++shown;
    EXPECT_EQ(child->name(), "Texture_02");
    ASSERT_NE(child->get<MeshRenderer>(), nullptr);
    EXPECT_EQ(child->get<MeshRenderer>()->material(), ball_material(2, 1));
  }
  // Without this count the loop above would also pass with no child switched on.
  EXPECT_EQ(shown, 1);
  set(k_game_texture, 0);
  frames(1);
  // Skin 0 has a child too, named Texture_default, so going back to it means switching children.
  for (GameObject* child : ball.children())
    EXPECT_EQ(child->active_self(), child->name() == "Texture_default");
}

}  // namespace
}  // namespace sky::test

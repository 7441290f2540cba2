/*
 * Builds three copies of one small track picture, alike in geometry and different in colours, each
 * under a root object of its own. build_variant looks up a band's colours and passes them with the
 * root to the builders for slabs, pickups and scenery, while the balls get fixed colours.
 * Everything, the camera included, is parented to that root, so switching the root switches the
 * whole picture. The three roots are then handed to one script, which sits on a separate object
 * and so stays active whichever root is off.
 */
#include "game/scenes/boot_environment.h"

#include <tuple>

#include <glm/gtc/quaternion.hpp>

#include "engine/world.h"
#include "game/cosmetics/ball_dressing.h"
#include "game/cosmetics/environment_dressing.h"
#include "game/level_file/level_file.h"
#include "game/scenes/band_look.h"
#include "platform/render/camera.h"
#include "platform/render/cloud_puff.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"

namespace sky {
namespace {

// Takes 0xRRGGBB and splits it into bytes: 0x4fa3f7 becomes rgb8(79, 163, 247). Bits above the
// lowest 24 are masked away.
constexpr glm::vec3 hex(unsigned rgb) {
  return rgb8(static_cast<int>((rgb >> 16) & 0xff), static_cast<int>((rgb >> 8) & 0xff),
              static_cast<int>(rgb & 0xff));
}

// The looks of levels 1, 21 and 41, as their files give them: the start screen shows the sky the player is
// about to roll into.
const BandLook k_band_looks[3] = {
    {.sky_top = hex(0x4fa3f7),
     .sky_bottom = hex(0xcfe8ff),
     .fog = hex(0xe4f1ff),
     .fog_start = 45.0f,
     .fog_end = 150.0f,
     .track = hex(0xf6f2ff),
     .edge = hex(0x9c6ee0),
     .obstacle = hex(0xff5a2e),
     .gem = hex(0x2fe0b0),
     .environment = hex(0xb89cf2),
     .cloud = hex(0xffffff)},
    {.sky_top = hex(0x3e4a8c),
     .sky_bottom = hex(0xffb27a),
     .fog = hex(0xf4b98e),
     .fog_start = 40.0f,
     .fog_end = 140.0f,
     .track = hex(0xfff0e4),
     .edge = hex(0x4f93d8),
     .obstacle = hex(0xff4a24),
     .gem = hex(0x35f0c0),
     .environment = hex(0x76b8f5),
     .cloud = hex(0xffd9c2)},
    {.sky_top = hex(0x0f1733),
     .sky_bottom = hex(0x3d4f7a),
     .fog = hex(0x2e3c5e),
     .fog_start = 35.0f,
     .fog_end = 120.0f,
     .track = hex(0xc8d3e8),
     .edge = hex(0x4e698c),
     .obstacle = hex(0xff6a3a),
     .gem = hex(0x4cf5d0),
     .environment = hex(0x6f8bb0),
     .cloud = hex(0x7d8db0)},
};

// Indexed by band - 1 like k_band_looks, so the two arrays must keep the same order.
constexpr const char* k_variant_names[3] = {"En_01", "En_02", "En_03"};
// Half the slab's height of 0.9 plus half the ball's scale of 0.9, which rests the ball on the
// track. The camera settings take the same height, so all three change together.
constexpr float k_ball_height = 0.9f;

void add_mesh(World& world, GameObject& parent, const char* name, glm::vec3 position, glm::vec3 scale,
              MeshRendererSettings mesh) {
  world.create({.name = name, .parent = &parent, .position = position, .scale = scale})
      .add<MeshRenderer>(mesh);
}

void build_track(World& world, GameObject& variant, const BandLook& look) {
  const Material slab{
      .base_color = look.track, .glossiness = 0.22f, .edge_color = glm::vec4(look.edge, 1.0f)};
  const Material lane{.base_color = glm::mix(look.track, look.edge, 0.55f), .glossiness = 0.1f};
  // Each pair is the centre along z and the length: the slabs run from -12 to 30 and from 32 to
  // 72, leaving a gap of 2. The first begins behind the camera at z -4.2, so its near end stays
  // out of view.
  for (const glm::vec2 piece : {glm::vec2(9.0f, 42.0f), glm::vec2(52.0f, 40.0f)}) {
    add_mesh(world, variant, "BootTrack", {0.0f, 0.0f, piece.x}, {5.2f, 0.9f, piece.y},
             {.mesh = MeshKind::rounded_box, .material = slab, .corner_radius = 0.22f});
  }
  // The faint line between the thumbs' halves, as on the levels' track. It starts behind the play button:
  // right under the low camera it would read as a wide stripe.
  add_mesh(world, variant, "BootLaneLine", {0.0f, 0.47f, 36.0f}, {0.06f, 0.03f, 71.0f},
           {.mesh = MeshKind::box, .material = lane});
}

void build_balls(World& world, GameObject& variant) {
  const Material left{.base_color = rgb8(255, 92, 128), .glossiness = 0.8f};
  const Material right{.base_color = rgb8(64, 168, 255), .glossiness = 0.8f};
  for (const auto& [name, x, material] :
       {std::tuple{"BootBallLeft", -1.2f, left}, std::tuple{"BootBallRight", 1.2f, right}}) {
    GameObject& ball = world.create(
        {.name = name, .parent = &variant, .position = {x, k_ball_height, 3.0f}, .scale = glm::vec3(0.9f)});
    ball.add<MeshRenderer>(
        MeshRendererSettings{.mesh = MeshKind::sphere, .material = material, .casts_blob_shadow = true});
    dress_ball(world, {.ball = &ball});
  }
}

// The gems stand at z 9, 12, 15 and 18 on the left ball's x of -1.2, and the obstacle on the right
// ball's 1.2. Moving the balls sideways means moving these too.
void build_pickups(World& world, GameObject& variant, const BandLook& look) {
  const Material gem{.base_color = look.gem, .emissive = look.gem * 0.3f, .glossiness = 0.95f};
  for (int i = 0; i < 4; ++i)
    add_mesh(world, variant, "BootGem", {-1.2f, 1.1f, 9.0f + 3.0f * static_cast<float>(i)}, glm::vec3(0.6f),
             {.mesh = MeshKind::gem, .material = gem, .casts_blob_shadow = true});

  const Material danger{.base_color = look.obstacle, .emissive = look.obstacle * 0.14f, .glossiness = 0.55f};
  // Centred at 1.05 and 1.2 high, the block has its underside at 0.45, level with the top of the
  // slab.
  add_mesh(
      world, variant, "BootObstacle", {1.2f, 1.05f, 22.0f}, {1.6f, 1.2f, 1.0f},
      {.mesh = MeshKind::rounded_box, .material = danger, .corner_radius = 0.12f, .casts_blob_shadow = true});
}

// Floating blocks either side of the track and cloud puffs below it, as the levels' scenery has them.
void build_scenery(World& world, GameObject& variant, const BandLook& look) {
  const Material block{
      .base_color = look.environment, .glossiness = 0.25f, .edge_color = glm::vec4(look.edge * 0.8f, 1.0f)};
  // Position, then size. The slabs reach 2.6 to either side, so both blocks float well clear of
  // the track.
  const glm::vec3 blocks[][2] = {
      {{-5.6f, -1.6f, 20.0f}, {1.1f, 1.1f, 1.1f}},
      {{6.6f, -2.6f, 30.0f}, {1.6f, 1.0f, 1.6f}},
  };
  for (const auto& [position, size] : blocks)
    add_mesh(world, variant, "BootScenery", position, size,
             {.mesh = MeshKind::rounded_box,
              .material = block,
              .corner_radius = 0.4f,
              .receives_blob_shadow = false});

  const glm::vec3 puffs[][2] = {
      {{-7.0f, -4.2f, 22.0f}, {6.0f, 1.8f, 4.5f}},
      {{8.0f, -5.0f, 28.0f}, {7.0f, 2.0f, 5.0f}},
      {{-9.5f, -6.5f, 44.0f}, {9.0f, 2.4f, 6.0f}},
  };
  for (const auto& [position, size] : puffs)
    world.create({.name = "BootCloud", .parent = &variant, .position = position, .scale = size})
        .add<CloudPuff>(CloudPuffSettings{.color = cloud_patch_color(look)});
}

// The band must be 1, 2 or 3, because it indexes both tables as band - 1.
GameObject& build_variant(World& world, int band) {
  const BandLook& look = k_band_looks[band - 1];
  // Band 1 is on until the applier has read the stored level, so the first frame has a camera too.
  GameObject& variant = world.create({.name = k_variant_names[band - 1], .active = band == 1});
  // Turning +z by 15 degrees about x tips it downwards, so from behind and above the balls the
  // view falls on them and the track ahead.
  world
      .create({.name = "BootCamera",
               .parent = &variant,
               .position = {0.0f, 2.6f, -4.2f},
               .rotation = glm::angleAxis(glm::radians(15.0f), glm::vec3(1.0f, 0.0f, 0.0f))})
      .add<Camera>(band_camera(look, k_ball_height));
  build_track(world, variant, look);
  build_balls(world, variant);
  build_pickups(world, variant, look);
  build_scenery(world, variant, look);
  return variant;
}

}  // namespace

void build_boot_environment(World& world) {
  GameObject& day = build_variant(world, 1);
  GameObject& dusk = build_variant(world, 2);
  GameObject& evening = build_variant(world, 3);
  world.create({.name = "StartEnvironment"})
      .add<StartEnvironMentScript>(
          StartEnvironMentScriptDesc{.En_01 = &day, .En_02 = &dusk, .En_03 = &evening});
}

}  // namespace sky

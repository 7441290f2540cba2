/*
 * Turns one level's data into a playable scene: every node is created in the World, and the
 * scripts are handed pointers to the nodes they work on. Control enters at build_level_scene,
 * which makes the rig and its two balls first, because the hand hint, the win clip, the
 * controllers and the camera all take pointers to them. The track, finish, obstacle, zone, gem and
 * decor builders that follow need no more than the world and the level. Small helpers supply
 * rotations, meshes, materials and particle settings, and the level's look gives most of the
 * colours. Nothing is kept here once the build returns; references from create are held across
 * later create calls, so the World must not move its objects.
 */
#include "game/scenes/level_scene.h"

#include <glm/gtc/quaternion.hpp>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "engine/world.h"
#include "game/cosmetics/ball_dressing.h"
#include "game/cosmetics/cosmetics_look.h"
#include "game/cosmetics/environment_dressing.h"
#include "game/gems/gem_pickup.h"
#include "game/gems/run_gem_counters.h"
#include "game/level_file/level_file.h"
#include "game/runner/ball_controllers.h"
#include "game/runner/camera_shake.h"
#include "game/runner/decorative_motion.h"
#include "game/runner/off_track_drop.h"
#include "game/runner/player_follower.h"
#include "game/runner/runner_rig.h"
#include "game/runner/track_zones.h"
#include "game/scenes/band_look.h"
#include "game/scenes/hand_hint.h"
#include "game/state/object_names.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/camera.h"
#include "platform/render/cloud_puff.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/trail_renderer.h"
#include "platform/ui/animator.h"

namespace sky {
namespace {

// The camera aims at a point this far ahead of the balls on the track, so the balls sit in the lower
// part of a portrait screen with the track opening up above them.
constexpr float k_look_ahead = 6.5f;
// Vertical angle in degrees. It replaces whatever angle the band's camera settings carry.
constexpr float k_camera_fov = 62.0f;
// Across, the view holds a ball at either limit of its range with room to spare: without it a 9:16
// screen showed a ball at its outer limit touching the screen's edge.
constexpr float k_camera_min_fov_x = 42.0f;
// Handed to the rolling script of both balls, so they turn at the same rate: 560 degrees is a
// little over one and a half turns a second.
constexpr float k_roll_degrees_per_second = 560.0f;
constexpr float k_gem_spin = 170.0f;  // upper end of a gem's random turn rate, degrees per second
// Belongs to the unscaled pickup node, while k_gem_size scales the stone below it, so either can
// change without altering the other.
constexpr float k_gem_trigger_radius = 0.55f;
constexpr float k_gem_size = 0.62f;
constexpr float k_track_corner = 0.22f;
// World units. build_track divides this by the slab's size, because the line is a child of the
// scaled slab.
constexpr float k_lane_line_width = 0.07f;
// A slab narrower than this gets no lane line, even when it lies across the middle of the track.
constexpr float k_lane_line_min_width = 2.0f;

// A positive angle tips the forward z axis down, a negative one lifts it. The camera passes its
// pitch as it is for that reason, and the track passes its slope negated.
glm::quat about_x(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(1.0f, 0.0f, 0.0f));
}
// A positive angle turns the x axis towards y, so a spinner's bar tilts within the plane that
// faces along the track.
glm::quat about_z(float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
}

// The defaults give no blob shadow and a small corner, so a caller that wants the ground shadow
// under its object has to ask for it.
MeshRenderer& add_mesh(GameObject& object, MeshKind kind, const Material& material, bool shadow = false,
                       float corner = 0.1f) {
  return object.add<MeshRenderer>(MeshRendererSettings{
      .mesh = kind, .material = material, .corner_radius = corner, .casts_blob_shadow = shadow});
}

// --- environment and camera

ParticleSystemSettings confetti() {
  // Meant for a node that starts inactive: play_on_awake means no separate call is needed to start
  // the shower when the node is switched on.
  return {.count = 160,
          .speed = 9.0f,
          .speed_variation = 0.45f,
          .direction = {0.0f, 1.0f, 0.0f},
          .spread_degrees = 75.0f,
          .lifetime = 3.2f,
          .lifetime_variation = 0.3f,
          .size = 0.24f,
          .end_size = 0.16f,
          .colors = {rgba8(182, 117, 245), rgba8(118, 184, 245), rgba8(255, 190, 50), rgba8(70, 232, 190),
                     rgba8(255, 110, 150), rgba8(255, 255, 255)},
          .gravity = 4.0f,
          .drag = 1.1f,
          .shape = ParticleShape::confetti,
          .spin_degrees = 540.0f,
          .play_on_awake = true,
          .seed = 7};
}

// "CamHolder" with the camera as child 0; the camera's child 0 marks where it looks and its child 1 is
// the win confetti, which the UI root switches on when the level is won.
void build_camera(World& world, const LevelData& level, GameObject& rig, GameObject& left) {
  // The holder is what follows the rig, and the camera hangs below it, so the tilt and the shake
  // on the camera stay apart from the following.
  GameObject& holder = world.create({.name = k_cam_holder, .position = level.camera});
  holder.add<PlayerFollower>(PlayerFollowerDesc{.Player = &rig, .Player_Left = &left});

  const glm::vec3 eye = level.camera;
  // Taken from the start position, so the tilt is worked out once for the level. x is 0 because
  // the track's middle is there, wherever the balls stand.
  const glm::vec3 target(0.0f, level.start.position.y, level.start.position.z + k_look_ahead);
  const glm::vec3 to_target = target - eye;
  // The y difference is negated because looking down is a positive turn about x. With the eye 6
  // above and 8 behind the target, to_target is (0, -6, 8) and the pitch is atan2(6, 8), about
  // 36.9 degrees.
  const float pitch = glm::degrees(std::atan2(-to_target.y, to_target.z));
  GameObject& camera = world.create({.name = "Main Camera", .parent = &holder, .rotation = about_x(pitch)});
  // The band settings come first and the two angles are written over them; the other way round the
  // band's own values would win.
  CameraSettings lens = band_camera(level.look, level.start.position.y);
  lens.fov_y_degrees = k_camera_fov;
  lens.min_fov_x_degrees = k_camera_min_fov_x;
  camera.add<Camera>(lens);
  camera.add<CameraShake>();

  // Created before the confetti because the order of creation decides which is child 0 and which
  // is child 1. Its distance is the length of the line to the target: 10 for the 6 down and 8
  // ahead above.
  world.create({.name = "CamLookAt", .parent = &camera, .position = {0.0f, 0.0f, glm::length(to_target)}});
  // Turning by -pitch undoes the camera's tilt, so the confetti's upward direction is the world's
  // up and not the top of the tilted view. It sits 6 in front of the camera and a little below the
  // centre of the view.
  GameObject& win = world.create({.name = "WinParticle",
                                  .active = false,
                                  .parent = &camera,
                                  .position = {0.0f, -1.5f, 6.0f},
                                  .rotation = about_x(-pitch)});
  win.add<ParticleSystem>(confetti());
  // The shower swirls a little while the level stays won.
  win.add<CamRotation>(25.0f);
}

void build_decor(World& world, const LevelData& level) {
  const BandLook& look = level.look;
  for (const Decor& d : level.decor) {
    // The environment colour is the fallback for a decor colour that none of the three tests below
    // match.
    glm::vec3 color = look.environment;
    if (d.color == DecorColor::cloud) color = look.cloud;
    if (d.color == DecorColor::edge) color = look.edge;
    if (d.color == DecorColor::track) color = look.track;
    const bool cloud = d.color == DecorColor::cloud;
    GameObject& object = world.create({.name = "Decor", .position = d.position, .scale = d.size});
    // A cloud that is not a sphere goes to the mesh branch instead, where the cloud flag makes it
    // see-through, faintly glowing, matt and without an edge colour.
    if (cloud && d.shape == DecorShape::sphere) {
      object.add<CloudPuff>(CloudPuffSettings{.color = cloud_patch_color(look)});
    } else {
      const MeshKind kind = d.shape == DecorShape::sphere     ? MeshKind::sphere
                            : d.shape == DecorShape::cylinder ? MeshKind::cylinder
                                                              : MeshKind::rounded_box;
      object.add<MeshRenderer>(MeshRendererSettings{
          .mesh = kind,
          .material = {.base_color = color,
                       .emissive = cloud ? color * 0.35f : glm::vec3(0.0f),
                       .alpha = cloud ? 0.82f : 1.0f,
                       .glossiness = cloud ? 0.0f : 0.25f,
                       .edge_color = cloud ? glm::vec4(0.0f) : glm::vec4(look.edge * 0.8f, 1.0f)},
          .corner_radius = 0.4f,
          .receives_blob_shadow = false});
    }
    if (d.motion == DecorMotion::spin) object.add<TestRotation>(d.speed);
    // The two end markers are not children of the moving object: as children they would travel and
    // scale with it, and the ends of its path would shift as it moved.
    if (d.motion == DecorMotion::shuttle) {
      GameObject& from = world.create({.name = "pos_01", .position = d.from});
      GameObject& to = world.create({.name = "pos_02", .position = d.to});
      object.add<Circle_01_anim_Script>(
          Circle_01_anim_ScriptDesc{.obj_01 = &object, .pos_01 = &from, .pos_02 = &to, .speed_01 = d.speed});
    }
  }
}

// --- track, finish, obstacles, zones

void build_track(World& world, const LevelData& level) {
  // The two materials are made once and used for all slabs and lines of the level.
  const Material slab{
      .base_color = level.look.track, .glossiness = 0.22f, .edge_color = glm::vec4(level.look.edge, 1.0f)};
  const Material lane{.base_color = glm::mix(level.look.track, level.look.edge, 0.55f), .glossiness = 0.1f};
  for (const TrackPiece& piece : level.track) {
    // The slope is negated so that a positive one raises the far end. A slab 20 long with slope 10
    // has its far end 10 * sin(10°), about 1.7, above its centre.
    GameObject& object = world.create({.name = "Track",
                                       .tag = k_tag_ground,
                                       .position = piece.position,
                                       .rotation = about_x(-piece.slope),
                                       .scale = piece.size});
    add_mesh(object, MeshKind::rounded_box, slab, false, k_track_corner);
    // No size is passed because the node's scale already carries it. The finish and the zones have
    // unscaled nodes and give their colliders a size.
    object.add<BoxCollider>();
    // A faint line down the middle of a wide slab shows where one thumb's half ends.
    const float half = piece.size.x * 0.5f;
    // The slab must lie on both sides of x = 0. At x = 1 and width 3 it runs from -0.5 to 2.5 and
    // gets a line; at x = 2 it runs from 0.5 to 3.5 and gets none.
    if (piece.size.x >= k_lane_line_min_width && piece.position.x - half < 0.0f &&
        piece.position.x + half > 0.0f) {
      // Everything is divided by the slab's size because the parent's scale multiplies it again.
      // For a slab at x = 1 and width 4 the local x is -0.25, which lands on world x = 0. The
      // line's centre is 0.02 above the top face and it is 0.03 thick, so its underside clears the
      // slab by 0.005 and the two do not flicker.
      GameObject& line =
          world.create({.name = "LaneLine",
                        .parent = &object,
                        .position = {-piece.position.x / piece.size.x, 0.5f + 0.02f / piece.size.y, 0.0f},
                        .scale = {k_lane_line_width / piece.size.x, 0.03f / piece.size.y, 0.96f}});
      add_mesh(line, MeshKind::box, lane, false);
    }
  }
}

// The finish: the collider the left ball rolls into, a chequered strip and an arch over the track.
void build_finish(World& world, const LevelData& level) {
  // Left unscaled so that the tiles, posts and banner below it can be placed and sized in world
  // units.
  GameObject& finish =
      world.create({.name = k_finish_point, .tag = k_tag_finish, .position = level.finish.position});
  finish.add<BoxCollider>(BoxColliderDesc{.size = level.finish.size});

  const Material light{.base_color = glm::vec3(1.0f), .emissive = glm::vec3(0.15f), .glossiness = 0.3f};
  const Material dark{.base_color = level.look.edge, .glossiness = 0.3f};
  constexpr int k_tiles = 10;
  // Tiles are square, so the strip's depth follows from the finish's width and not from its z
  // size. A width of 6 gives tiles of 0.6 and a strip 1.2 deep.
  const float tile = level.finish.size.x / k_tiles;
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < k_tiles; ++i) {
      // The half steps centre the tiles on the finish. At width 6 the columns run from x = -2.7 to
      // 2.7 and the two rows sit at z = -0.3 and 0.3.
      const glm::vec3 at(-level.finish.size.x * 0.5f + tile * (static_cast<float>(i) + 0.5f), 0.0f,
                         (static_cast<float>(row) - 0.5f) * tile);
      GameObject& piece = world.create({.name = "FinishTile",
                                        .parent = &finish,
                                        .position = at,
                                        .scale = {tile, level.finish.size.y, tile}});
      // Adding the row to the column shifts the second row by one tile, which makes the chequer;
      // the column alone would give stripes.
      add_mesh(piece, MeshKind::box, (i + row) % 2 == 0 ? light : dark);
    }

  const Material post{.base_color = glm::vec3(1.0f), .glossiness = 0.5f};
  const Material banner{.base_color = rgb8(255, 190, 50), .emissive = rgb8(60, 40, 0), .glossiness = 0.6f};
  // Puts the posts just outside the strip: at width 6 they stand at x = -3.25 and 3.25. They and
  // the banner have no collider, so the arch is for show and does not stop a ball.
  const float half = level.finish.size.x * 0.5f + 0.25f;
  for (float side : {-1.0f, 1.0f}) {
    // The centre is at half the height, so the post stands on the finish's own level and reaches
    // 3.2 above it.
    GameObject& p = world.create({.name = "FinishPost",
                                  .parent = &finish,
                                  .position = {side * half, 1.6f, 0.0f},
                                  .scale = {0.3f, 3.2f, 0.3f}});
    add_mesh(p, MeshKind::cylinder, post, true);
  }
  // The extra 0.4 carries the banner past the outer sides of both posts, and its lower edge at
  // 2.975 overlaps their tops at 3.2, so no gap shows.
  GameObject& bar = world.create({.name = "FinishBanner",
                                  .parent = &finish,
                                  .position = {0.0f, 3.25f, 0.0f},
                                  .scale = {2.0f * half + 0.4f, 0.55f, 0.25f}});
  add_mesh(bar, MeshKind::rounded_box, banner, false, 0.2f);
}

// Shared by all obstacle blocks, including the one a long path zone places, so that what ends a
// run looks alike across the level.
Material danger(const BandLook& look) {
  return {.base_color = look.obstacle, .emissive = look.obstacle * 0.14f, .glossiness = 0.55f};
}

// Gives a block its tag, look and collider and returns it, so the caller can add motion or pass it
// to a script. The default rotation is the identity; glm's constructor takes w first.
GameObject& obstacle_block(World& world, const BandLook& look, const glm::vec3& position,
                           const glm::vec3& size,
                           const glm::quat& rotation = glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) {
  GameObject& object = world.create(
      {.name = "Obstacle", .tag = k_tag_obstacle, .position = position, .rotation = rotation, .scale = size});
  add_mesh(object, MeshKind::rounded_box, danger(look), true, 0.12f);
  object.add<BoxCollider>();
  return object;
}

void build_obstacles(World& world, const LevelData& level) {
  for (const Obstacle& o : level.obstacles) {
    // There is no default case, so a new obstacle kind builds nothing until it gets a case here.
    switch (o.kind) {
      case ObstacleKind::static_block:
        obstacle_block(world, level.look, o.position, o.size);
        break;
      case ObstacleKind::shuttle: {
        GameObject& block = obstacle_block(world, level.look, o.position, o.size);
        // As with the decor, the markers stand apart from the block so that its motion does not
        // carry them along.
        GameObject& from = world.create({.name = "pos_01", .position = o.from});
        GameObject& to = world.create({.name = "pos_02", .position = o.to});
        block.add<Circle_01_anim_Script>(
            Circle_01_anim_ScriptDesc{.obj_01 = &block, .pos_01 = &from, .pos_02 = &to, .speed_01 = o.speed});
        break;
      }
      case ObstacleKind::spinner: {
        // The angle is where the bar starts; the rotation script turns it on from there.
        GameObject& bar = obstacle_block(world, level.look, o.position, o.size, about_z(o.angle));
        bar.add<TestRotation>(o.speed);
        // A hub at the centre shows what the bar turns about.
        GameObject& hub =
            world.create({.name = "SpinnerHub",
                          .position = o.position + glm::vec3(0.0f, 0.0f, -o.size.z * 0.5f - 0.05f),
                          .rotation = about_x(90.0f),
                          .scale = {0.45f, 0.1f, 0.45f}});
        // The hub is a node of its own, since the bar's uneven scale would stretch it. It lies
        // flat against the face towards the camera: for a bar 0.6 deep its centre is 0.35 before
        // the bar's centre, half its own thickness off the face.
        add_mesh(hub, MeshKind::cylinder, {.base_color = glm::vec3(1.0f), .glossiness = 0.6f});
        break;
      }
    }
  }
}

void build_zones(World& world, const LevelData& level) {
  for (const Zone& zone : level.zones) {
    // A zone of kind nowatch_collider ends up untagged, as it works through the script added below
    // and not through a tag.
    const char* tag = zone.kind == ZoneKind::nowatch    ? k_tag_no_revive_zone
                      : zone.kind == ZoneKind::longpath ? k_tag_long_path
                                                        : "Untagged";
    GameObject& object = world.create({.name = "Zone", .tag = tag, .position = zone.box.position});
    // A trigger reports the balls without blocking them, so they roll through the zone.
    object.add<BoxCollider>(BoxColliderDesc{.size = zone.box.size, .is_trigger = true});
    if (zone.kind == ZoneKind::nowatch_collider) object.add<NOWatchadColliderScript>();
    // The enemy is optional. With one, its block is built here and handed to the script; without
    // one, the zone has its tag and trigger but no script.
    if (zone.kind == ZoneKind::longpath && zone.enemy)
      object.add<LongPathScript>(&obstacle_block(world, level.look, zone.enemy->position, zone.enemy->size));
  }
}

// --- gems

GameObject& gem_burst_template(World& world, const BandLook& look) {
  // Inactive, so that play_on_awake does not set it off while the level is being built.
  GameObject& burst = world.create({.name = "JemsDestroyPs", .active = false});
  burst.add<ParticleSystem>(
      ParticleSystemSettings{.count = 18,
                             .speed = 3.2f,
                             .speed_variation = 0.5f,
                             .direction = {0.0f, 1.0f, 0.3f},
                             .spread_degrees = 80.0f,
                             .lifetime = 0.55f,
                             .lifetime_variation = 0.3f,
                             .size = 0.16f,
                             .end_size = 0.0f,
                             .colors = {glm::vec4(look.gem, 1.0f), glm::vec4(1.0f),
                                        glm::vec4(glm::mix(look.gem, glm::vec3(1.0f), 0.5f), 1.0f)},
                             .gravity = 2.0f,
                             .drag = 2.0f,
                             .shape = ParticleShape::spark,
                             .play_on_awake = true,
                             .seed = 3});
  burst.add<jemspsdestroylifescript>();
  return burst;
}

void build_gems(World& world, const LevelData& level) {
  // One burst serves the whole level: each pickup gets a pointer to this same node.
  GameObject& burst = gem_burst_template(world, level.look);
  GameObject* points = nullptr;
  GameObject* loose = nullptr;
  const Material gem{.base_color = level.look.gem, .emissive = level.look.gem * 0.3f, .glossiness = 0.95f};
  for (const Gem& g : level.gems) {
    // A reference to the pointer itself, so that creating the group below fills in points or loose
    // for the gems that follow. A group is made at its first gem: a level whose gems are all loose
    // has no points node at all.
    GameObject*& group = g.under_points ? points : loose;
    if (!group) group = &world.create({.name = g.under_points ? k_points : "Jems"});
    // The pickup turns about its own z, which this rotation stands upright; the stone inside is turned
    // back so it shows its crown.
    GameObject& pickup =
        world.create({.name = "Jem", .parent = group, .position = g.position, .rotation = about_x(-90.0f)});
    // The trigger and the scripts sit on the pickup, which has no scale, so the radius stays in
    // world units while the stone is sized by itself.
    pickup.add<SphereCollider>(SphereColliderDesc{.radius = k_gem_trigger_radius, .is_trigger = true});
    pickup.add<JemsScript>(&burst);
    pickup.add<TestRotation>(k_gem_spin);
    GameObject& stone = world.create(
        {.name = "JemMesh", .parent = &pickup, .rotation = about_x(90.0f), .scale = glm::vec3(k_gem_size)});
    add_mesh(stone, MeshKind::gem, gem, true);
  }
  // Stands outside the loop, so a level without gems has its script too.
  world.create({.name = "PointScript"}).add<PointScript>();
}

// --- the rig and its balls

// A ball's burst in one theme: round pieces in the theme's ball and trail colours, a few white sparks.
GameObject& ball_burst_template(World& world, GameObject& ball, const char* name, int theme) {
  // Read from the same theme functions that supply the ball's look, so a changed theme colour
  // reaches its burst without an edit here.
  const Material look = ball_material(0, theme);
  const TrailColors trail = theme_trail(theme);
  GameObject& burst = world.create({.name = name, .active = false, .parent = &ball});
  // The badge colour keeps its red, green and blue but is forced opaque: the product clears its
  // alpha and the sum sets it to 1, so (0.2, 0.4, 0.6, 0.3) becomes (0.2, 0.4, 0.6, 1).
  burst.add<ParticleSystem>(ParticleSystemSettings{
      .count = 44,
      .speed = 6.0f,
      .speed_variation = 0.55f,
      .direction = {0.0f, 1.0f, 0.0f},
      .spread_degrees = 100.0f,
      .lifetime = 0.8f,
      .lifetime_variation = 0.2f,
      .size = 0.24f,
      .end_size = 0.05f,
      .colors = {glm::vec4(look.base_color, 1.0f), glm::vec4(glm::vec3(trail.start), 1.0f),
                 theme_badge_color(theme) * glm::vec4(1.0f, 1.0f, 1.0f, 0.0f) +
                     glm::vec4(0.0f, 0.0f, 0.0f, 1.0f),
                 glm::vec4(1.0f)},
      .gravity = 12.0f,
      .drag = 0.8f,
      .shape = ParticleShape::piece,
      .play_on_awake = true,
      .seed = 11});
  // A child of the inactive burst, so it stays hidden with it and appears together with it.
  GameObject& sparks = world.create({.name = "Sparks", .parent = &burst});
  sparks.add<ParticleSystem>(ParticleSystemSettings{.count = 14,
                                                    .speed = 7.0f,
                                                    .direction = {0.0f, 1.0f, 0.0f},
                                                    .spread_degrees = 180.0f,
                                                    .lifetime = 0.35f,
                                                    .size = 0.22f,
                                                    .colors = {glm::vec4(1.0f), rgba8(255, 230, 160)},
                                                    .gravity = 0.0f,
                                                    .drag = 3.0f,
                                                    .shape = ParticleShape::spark,
                                                    .play_on_awake = true,
                                                    .seed = 5});
  burst.add<jemspsdestroylifescript>();
  return burst;
}

// Two plain pointers into the World, which made the objects; this struct owns neither.
struct Ball {
  GameObject* object;
  GameObject* mesh;  // the rolling sphere that shows the ball
};

// x is relative to the rig, so the rig's forward motion carries both balls and each ball needs
// only its own sideways place.
Ball build_ball(World& world, GameObject& rig, const char* name, const char* tag, float x) {
  GameObject& ball = world.create({.name = name, .tag = tag, .parent = &rig, .position = {x, 0.0f, 0.0f}});
  ball.add<SphereCollider>(SphereColliderDesc{.radius = k_ball_radius, .layer = CollisionLayer::ball});
  // Physics must not turn the ball: the burst nodes hang on it and would tumble with it. The
  // rolling is shown by the mesh child alone.
  ball.add<RigidBody>(RigidBodyDesc{.mass = 1.0f, .freeze_rotation = true});
  // The ball's own renderer holds the material the cosmetics dress it in; it stays switched off and the
  // rolling child shows that material instead.
  ball.add<MeshRenderer>(MeshRendererSettings{.mesh = MeshKind::sphere, .material = ball_material(0, 0)})
      .set_enabled(false);
  // The trail runs low, near the track: at the ball's centre its first stretch would lie over the lower
  // half of the ball as the camera sees it, a pale crescent on the ball.
  ball.add<TrailRenderer>(TrailRendererSettings{.width = 0.62f,
                                                .end_width = 0.05f,
                                                .lifetime = 0.42f,
                                                .min_vertex_distance = 0.12f,
                                                .offset = {0.0f, -0.3f, 0.0f}});
  // The scale is the diameter, which matches the drawn sphere to the collider's radius. It is put
  // on the child so that the ball and its other children stay unscaled.
  GameObject& mesh =
      world.create({.name = "Ball_Mesh", .parent = &ball, .scale = glm::vec3(2.0f * k_ball_radius)});
  mesh.add<MeshRenderer>(MeshRendererSettings{.mesh = MeshKind::sphere,
                                              .material = ball_material(0, 0),
                                              .casts_blob_shadow = true,
                                              .receives_blob_shadow = false});
  return {.object = &ball, .mesh = &mesh};
}

// Besides filling in the settings this creates three burst nodes under the ball, one for each of
// the themes 0 to 2, so call it once per ball; a second call would leave duplicates.
BallControllerDesc controller_desc(World& world, GameObject& ball, const Tunables& t,
                                   const BallRange& range) {
  return {.minX = range.minX,
          .maxX = range.maxX,
          .speed = t.speed,
          .ps_01 = &ball_burst_template(world, ball, "ps_01", 0),
          .ps_02 = &ball_burst_template(world, ball, "ps_02", 1),
          .ps_03 = &ball_burst_template(world, ball, "ps_03", 2)};
}

// The win: both balls spin on the spot and hop a few times, then keep turning slowly.
AnimatorClip win_clip(GameObject& left_mesh, GameObject& right_mesh) {
  // The meshes are held as Refs and tested at each step, so the clip skips one that is gone.
  return {.kind = ClipKind::custom,
          .step = [left = Ref<GameObject>(&left_mesh), right = Ref<GameObject>(&right_mesh)](
                      Animator& animator, float dt) {
            const float t = animator.time();
            // Scaled by dt, so the speed does not depend on the frame rate: at 60 frames a second
            // a step is 15 degrees, later 4. The fast part lasts 1.6 seconds, which makes four
            // full turns.
            const float spin = (t < 1.6f ? 900.0f : 240.0f) * dt;
            // The absolute sine gives a hop about every 0.6 seconds, so three fit into 1.8
            // seconds, each lower than the last. At t = 0.3 the height is 0.55 * 1 * (1 - 0.167),
            // about 0.46. The last factor reaches 0 at 1.8, so the ball lands without a jump.
            const float hop = t < 1.8f ? 0.55f * std::abs(std::sin(t * 5.2f)) * (1.0f - t / 1.8f) : 0.0f;
            for (const Ref<GameObject>& mesh : {left, right}) {
              if (!mesh) continue;
              // The new turn is multiplied on the left, so it goes about the ball's upright axis.
              // On the right it would go about the mesh's own axis, which rolling has left
              // pointing anywhere.
              mesh->set_local_rotation(glm::angleAxis(glm::radians(spin), glm::vec3(0.0f, 1.0f, 0.0f)) *
                                       mesh->local_rotation());
              // The height is set afresh at each step and not added up, so the mesh always comes
              // back to the ball's centre.
              mesh->set_local_position({0.0f, hop, 0.0f});
            }
          }};
}

}  // namespace

// Expects a freshly started scene and validated data. The level is read while building, and the
// nodes get their values from it here.
void build_level_scene(World& world, const LevelData& level) {
  const Tunables& t = level.tunables;
  world.create({.name = k_start_point, .position = level.start.position});

  GameObject& rig = world.create({.name = k_player, .position = level.start.position});
  Ball left = build_ball(world, rig, k_player_left, k_tag_left_ball, level.start.left_x);
  Ball right = build_ball(world, rig, k_player_right, k_tag_right_ball, level.start.right_x);
  // Has to exist before the controller below, whose settings take a pointer to it.
  GameObject& hint = build_hand_hint(world, *left.object, *right.object);
  rig.add<PlayerController>(PlayerControllerDesc{.Player_Left = left.object,
                                                 .Player_Right = right.object,
                                                 .sideSpeed = t.sideSpeed,
                                                 .forwSpeed = t.forwSpeed,
                                                 .HowToCanvas = &hint});
  // Starts disabled, because the win clip writes to the same two meshes that the rolling scripts
  // turn during the run.
  rig.add<Animator>(AnimatorDesc{.clips = {win_clip(*left.mesh, *right.mesh)}, .enabled = false});

  // Speed is common to both balls, but each gets its own sideways range from the level.
  left.object->add<MyTochLeftScript>(controller_desc(world, *left.object, t, t.left));
  right.object->add<MyTochRightScript>(controller_desc(world, *right.object, t, t.right));
  left.object->add<OffTrackDrop>();
  right.object->add<OffTrackDrop>();
  // The skin is hung under the rolling mesh and not under the ball, so it turns with the roll.
  dress_ball(world, {.ball = left.object, .skin_parent = left.mesh});
  dress_ball(world, {.ball = right.object, .skin_parent = right.mesh});
  // Takes both renderers: the ball's switched-off one, which holds the dressed material, and the
  // mesh's own, which is seen. build_ball must have added both by now.
  left.mesh->add<RotationPlayer>(RotationPlayerDesc{.PlayerMesh = left.object->get<MeshRenderer>(),
                                                    .speed = k_roll_degrees_per_second,
                                                    .myMesh = left.mesh->get<MeshRenderer>()});
  right.mesh->add<RotationPLayerRight>(k_roll_degrees_per_second);
  // The right ball's rolling sphere wears the ball's material through the cosmetics' own copier.
  right.mesh->add<EnvironmentScript_Player_Right>();

  // The camera takes the rig and the left ball, so it cannot be built before them.
  build_camera(world, level, rig, *left.object);
  build_track(world, level);
  build_finish(world, level);
  build_obstacles(world, level);
  build_zones(world, level);
  build_gems(world, level);
  build_decor(world, level);
}

}  // namespace sky

/*
 * Builds a self-running scene: a straight track along +z, a rig that carries the balls, camera and
 * two of the effects, and small components that animate it all. `DemoRig` moves only the rig and
 * the balls' local places; the children follow through the parent link. `DemoEffects` runs two
 * timed routines beside it. The components hold `Ref` handles and test them before use, so an
 * object that has gone is skipped or ends its routine. `build_demo_scene` keeps references to
 * created objects across later `create` calls, so the world must not move them in memory.
 */
#include "platform/render/demo_scene.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>

#include "engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_system.h"
#include "platform/render/trail_renderer.h"

namespace sky {
namespace {

// World units per second along the track, so one loop of 360 units takes about 51 seconds.
constexpr float k_speed = 7.0f;
// Sets both the balls' scale (twice this) and their rolling rate, so a change here keeps the two
// in step.
constexpr float k_ball_radius = 0.45f;
// The rig jumps back by this much; everything along the track (and the cloud field) repeats with a
// period that divides it, so the jump cannot be seen.
constexpr float k_loop = 360.0f;
// Spacing of the obstacle and gem groups; six of them fill one loop. A new value must still divide
// `k_loop`.
constexpr float k_pattern = 60.0f;
// Thirty slabs fill one loop. Like the group spacing, this must divide `k_loop`, or the seams
// would shift at the jump.
constexpr float k_slab_length = 12.0f;

// Moves the rig along the track, sways each ball inside its half, rolls them, and loops.
class DemoRig final : public ComponentOf<DemoRig> {
 public:
  DemoRig(GameObject& left, GameObject& right) : left_(&left), right_(&right) {}

  void update() override {
    const float dt = world().delta_time();
    time_ += dt;
    glm::vec3 p = game_object().local_position();
    p.z += k_speed * dt;
    const bool wrapped = p.z > k_loop;
    // Subtracting keeps the overshoot: 360.05 becomes 0.05, so the speed stays even across the
    // jump. One subtraction is enough as long as a single frame covers less than a whole loop.
    if (wrapped) p.z -= k_loop;
    game_object().set_local_position(p);

    // Distance over radius gives the angle in radians: 7 / 0.45 is about 15.6 a second, or 2.5
    // turns. A positive turn about +x carries the top of the ball towards +z, the way it travels.
    // The angle is not reset at the jump, so the skin does not snap.
    roll_ += k_speed * dt / k_ball_radius;
    const glm::quat roll = glm::angleAxis(roll_, glm::vec3(1, 0, 0));
    if (left_) {
      // The sway of 0.7 keeps x between -1.95 and -0.55, so the ball's centre stays in the left
      // half. The position is local, so the rig's own travel is added on top.
      left_->set_local_position({-1.25f + 0.7f * std::sin(time_ * 1.4f), 0.9f, 0.0f});
      left_->set_local_rotation(roll);
    }
    if (right_) {
      // Mirrors the left ball's range (0.55 to 1.95) with another rate and phase, so the two do
      // not sway in unison.
      right_->set_local_position({1.25f + 0.7f * std::sin(time_ * 1.1f + 2.0f), 0.9f, 0.0f});
      right_->set_local_rotation(roll);
    }
    // Done after the rig and balls have their new places, so that no trail is left stretching over
    // the 360-unit jump.
    if (wrapped)
      for (const Ref<GameObject>& ball : {left_, right_})
        if (ball)
          if (auto* trail = ball->get<TrailRenderer>()) trail->clear();
  }

 private:
  Ref<GameObject> left_, right_;
  float time_ = 0.0f;
  float roll_ = 0.0f;
};

// Turns its object about the vertical axis, with a little bob (gems).
class DemoSpin final : public ComponentOf<DemoSpin> {
 public:
  explicit DemoSpin(float phase) : phase_(phase) {}
  void update() override {
    time_ += world().delta_time();
    // Computed from total time rather than added to the last rotation, so no error builds up; a
    // full turn takes about 2.9 seconds.
    game_object().set_local_rotation(glm::angleAxis(time_ * 2.2f + phase_, glm::vec3(0, 1, 0)));
    glm::vec3 p = game_object().local_position();
    // Replaces only y, between 0.93 and 1.17, around the 1.05 the gems are created at; x and z
    // stay as placed.
    p.y = 1.05f + 0.12f * std::sin(time_ * 3.0f + phase_);
    game_object().set_local_position(p);
  }

 private:
  float phase_;
  float time_ = 0.0f;
};

// Sets off the showcase's effects on a timer: a burst copied from its template ahead of the balls,
// the confetti shower, and the gem sparkle.
class DemoEffects final : public ComponentOf<DemoEffects> {
 public:
  DemoEffects(GameObject& rig, GameObject& burst_template, ParticleSystem& confetti, ParticleSystem& sparkle)
      : rig_(&rig), burst_template_(&burst_template), confetti_(&confetti), sparkle_(&sparkle) {}

  void start() override {
    start_routine(bursts());
    start_routine(showers());
  }

 private:
  // Each pass makes one copy, waits and destroys it, so this routine has at most one burst alive
  // at a time. It ends for good once the rig or the template is gone.
  Routine bursts() {
    co_await wait_seconds(0.55);
    for (int n = 0;; ++n) {
      if (!rig_ || !burst_template_) co_return;
      // Even passes go left and odd ones right, starting on the left.
      const float lane = n % 2 == 0 ? -1.3f : 1.3f;
      GameObject& copy =
          world().instantiate(*burst_template_, rig_->position() + glm::vec3(lane, 0.9f, 7.5f));
      // The template is inactive, so its copy has to be switched on; `play_on_awake` in the
      // settings then sets it off. It is not tied to the rig, which reaches it after about 7.5 / 7
      // = 1.07 seconds.
      copy.set_active(true);
      Ref<GameObject> burst(&copy);
      // Longer than the burst's 1.1 second lifetime, so the pieces can fade before the copy is
      // destroyed.
      co_await wait_seconds(2.6);
      // The copy may have been destroyed by something else during the wait, hence the handle
      // instead of the plain reference.
      if (burst) world().destroy(*burst);
    }
  }

  // Confetti plays every 3.2 seconds and the sparkle every 1.6, both longer than their particle
  // lifetimes of 2.6 and 0.7.
  Routine showers() {
    co_await wait_seconds(0.1);
    for (;;) {
      if (confetti_) confetti_->play();
      if (sparkle_) sparkle_->play();
      co_await wait_seconds(1.6);
      if (sparkle_) sparkle_->play();
      co_await wait_seconds(1.6);
    }
  }

  Ref<GameObject> rig_, burst_template_;
  Ref<ParticleSystem> confetti_, sparkle_;
};

Material ball_material(glm::vec3 color, SkinPattern pattern, glm::vec3 second) {
  return Material{.base_color = color, .pattern = pattern, .pattern_color = second, .glossiness = 0.85f};
}

}  // namespace

void build_demo_scene(World& world) {
  // --- the track: light rounded slabs with a thin seam between them, a few obstacles and gems.
  // Light slabs with a darker edge and a thin seam between them.
  const glm::vec3 top_color(0.82f, 0.84f, 0.95f);
  const glm::vec4 edge_color(0.52f, 0.42f, 0.86f, 1.0f);
  // Starts behind the camera, which begins at z = -6, and runs 180 units past the loop point, so
  // the track still reaches beyond the default fog end of 110 just before the jump.
  for (float z = -24.0f; z < k_loop + 180.0f; z += k_slab_length) {
    GameObject& slab = world.create({.name = "Track",
                                     .position = {0, 0.0f, z + k_slab_length * 0.5f},
                                     .scale = {5.2f, 0.9f, k_slab_length - 0.35f}});
    slab.add<MeshRenderer>(MeshRendererSettings{
        .mesh = MeshKind::rounded_box,
        .material = Material{.base_color = top_color, .glossiness = 0.2f, .edge_color = edge_color},
        .corner_radius = 0.3f});
  }
  const glm::vec3 danger(1.0f, 0.33f, 0.18f);
  const glm::vec3 gem_color(0.15f, 0.95f, 0.75f);
  // The group at z = 30 has bars at 30 and 56 with gems at 38, 42, 46 and 50 between them; the
  // next starts at 90.
  for (float z = 30.0f; z < k_loop + 180.0f; z += k_pattern) {
    for (float dz : {0.0f, 26.0f}) {
      GameObject& bar =
          world.create({.name = "Obstacle", .position = {0, 0.85f, z + dz}, .scale = {0.3f, 0.8f, 1.2f}});
      bar.add<MeshRenderer>(MeshRendererSettings{
          .mesh = MeshKind::rounded_box,
          .material = Material{.base_color = danger, .emissive = danger * 0.12f, .glossiness = 0.5f},
          .corner_radius = 0.1f});
    }
    for (int i = 0; i < 4; ++i) {
      const float x = (i % 2 == 0 ? -1.25f : 1.25f);
      GameObject& gem = world.create(
          {.name = "Jem", .position = {x, 1.05f, z + 8.0f + 4.0f * i}, .scale = glm::vec3(0.7f)});
      gem.add<MeshRenderer>(MeshRendererSettings{
          .mesh = MeshKind::gem,
          .material = Material{.base_color = gem_color, .emissive = gem_color * 0.25f, .glossiness = 0.9f}});
      // The phase depends on the place in the row and not on z, so a gem and the one a loop
      // further on show the same angle and height, as the jump requires.
      gem.add<DemoSpin>(static_cast<float>(i) * 0.8f);
    }
  }

  // --- the runner rig with its two balls and the camera behind and above.
  GameObject& rig = world.create({.name = "Player"});
  GameObject& left = world.create({.name = k_demo_left_ball,
                                   .tag = "Player_Left",
                                   .parent = &rig,
                                   .position = {-1.25f, 0.9f, 0},
                                   .scale = glm::vec3(2 * k_ball_radius)});
  left.add<MeshRenderer>(MeshRendererSettings{
      .mesh = MeshKind::sphere,
      .material = ball_material(k_demo_left_color, SkinPattern::stripes, glm::vec3(1.0f, 0.96f, 0.9f)),
      .casts_blob_shadow = true});
  left.add<TrailRenderer>(TrailRendererSettings{.start_color = glm::vec4(k_demo_left_color, 0.7f),
                                                .end_color = glm::vec4(1.0f, 0.8f, 0.95f, 0.0f),
                                                .width = 0.75f,
                                                .end_width = 0.1f,
                                                .lifetime = 0.5f});
  GameObject& right = world.create({.name = k_demo_right_ball,
                                    .tag = "Player_Right",
                                    .parent = &rig,
                                    .position = {1.25f, 0.9f, 0},
                                    .scale = glm::vec3(2 * k_ball_radius)});
  right.add<MeshRenderer>(MeshRendererSettings{
      .mesh = MeshKind::sphere,
      .material = ball_material(k_demo_right_color, SkinPattern::dots, glm::vec3(1.0f, 0.95f, 0.55f)),
      .casts_blob_shadow = true});
  right.add<TrailRenderer>(TrailRendererSettings{.start_color = glm::vec4(k_demo_right_color, 0.7f),
                                                 .end_color = glm::vec4(0.8f, 0.95f, 1.0f, 0.0f),
                                                 .width = 0.75f,
                                                 .end_width = 0.1f,
                                                 .lifetime = 0.5f});
  // Added once both balls exist, since it takes references to them; from its first update it
  // overwrites their local positions.
  rig.add<DemoRig>(left, right);

  // The positive turn about x tips the view down 30 degrees: from 5.2 up, the middle of the view
  // meets height 0 about 9 units ahead of the camera, 3 in front of the rig.
  GameObject& camera = world.create({.name = k_demo_camera,
                                     .parent = &rig,
                                     .position = {0.0f, 5.2f, -6.0f},
                                     .rotation = glm::angleAxis(glm::radians(30.0f), glm::vec3(1, 0, 0))});
  camera.add<Camera>();

  // --- effects
  GameObject& burst = world.create({.name = "BurstTemplate", .active = false});
  // These settings are what each copy plays with; the template itself stays inactive and is only
  // copied.
  burst.add<ParticleSystem>(ParticleSystemSettings{
      .count = 36,
      .speed = 5.0f,
      .lifetime = 1.1f,
      .size = 0.34f,
      .end_size = 0.1f,
      .colors = {glm::vec4(k_demo_left_color, 1), glm::vec4(1.0f, 0.7f, 0.78f, 1), glm::vec4(1, 1, 1, 1)},
      .gravity = 12.0f,
      .drag = 0.8f,
      .play_on_awake = true,
      .seed = 7});
  // A child of the rig, so the shower's source stays 17 units ahead of it however far the rig has
  // travelled.
  GameObject& confetti =
      world.create({.name = "WinConfetti", .parent = &rig, .position = {0.0f, 2.5f, 17.0f}});
  ParticleSystem& shower = confetti.add<ParticleSystem>(
      ParticleSystemSettings{.count = 70,
                             .speed = 7.0f,
                             .speed_variation = 0.45f,
                             .spread_degrees = 55.0f,
                             .lifetime = 2.6f,
                             .size = 0.3f,
                             .end_size = 0.24f,
                             .colors = {glm::vec4(0.71f, 0.46f, 0.96f, 1), glm::vec4(0.46f, 0.72f, 0.96f, 1),
                                        glm::vec4(1.0f, 0.8f, 0.25f, 1), glm::vec4(1.0f, 0.45f, 0.6f, 1),
                                        glm::vec4(0.2f, 0.92f, 0.72f, 1)},
                             .gravity = 4.0f,
                             .drag = 1.6f,
                             .shape = ParticleShape::confetti,
                             .spin_degrees = 420.0f,
                             .seed = 11});
  // Also carried by the rig, at the x of the left-hand gems; it is not attached to a particular
  // gem.
  GameObject& sparkle_spot =
      world.create({.name = "GemSparkle", .parent = &rig, .position = {-1.25f, 1.2f, 11.0f}});
  ParticleSystem& sparkle = sparkle_spot.add<ParticleSystem>(
      ParticleSystemSettings{.count = 18,
                             .speed = 2.2f,
                             .lifetime = 0.7f,
                             .size = 0.35f,
                             .end_size = 0.0f,
                             .colors = {glm::vec4(0.5f, 1.0f, 0.85f, 1), glm::vec4(1, 1, 1, 1)},
                             .gravity = 0.0f,
                             .drag = 2.5f,
                             .shape = ParticleShape::spark,
                             .seed = 5});
  rig.add<DemoEffects>(rig, burst, shower, sparkle);
}

}  // namespace sky

// Trails lay points as their object moves and forget them after their lifetime; particle bursts fly,
// fall and die, and copies of a template burst by themselves.
#include <gtest/gtest.h>

#include "engine/world.h"
#include "platform/render/particle_system.h"
#include "platform/render/trail_renderer.h"

namespace sky {
namespace {

// Each world.frame call in these tests advances the same fixed step, so frame counts read as time:
// 30 frames are 0.5 s, 60 are 1 s.
constexpr double k_step = 1.0 / 60.0;

TEST(Trail, LaysPointsAsItMovesAndForgetsThemAfterItsLifetime) {
  World world;
  GameObject& ball = world.create({.name = "Ball"});
  TrailRenderer& trail =
      ball.add<TrailRenderer>(TrailRendererSettings{.lifetime = 0.5f, .min_vertex_distance = 0.2f});

  world.frame(k_step);
  // The first frame lays a point although nothing has moved, because there is no earlier point to
  // measure a distance from.
  EXPECT_EQ(trail.point_count(), 1u);
  ball.translate({0, 0, 0.1f});  // closer than the minimum distance: no new point
  world.frame(k_step);
  EXPECT_EQ(trail.point_count(), 1u);
  for (int i = 0; i < 10; ++i) {
    ball.translate({0, 0, 0.25f});
    world.frame(k_step);
  }
  // The first move ends 0.35 from the last point and the others 0.25, so all ten pass the 0.2
  // minimum: 1 + 10 = 11. Only about 0.18 s has gone by, so the 0.5 s lifetime has removed none of
  // them yet.
  EXPECT_EQ(trail.point_count(), 11u);
  EXPECT_FLOAT_EQ(trail.point(trail.point_count() - 1).position.z, ball.position().z);

  for (int i = 0; i < 40; ++i) world.frame(k_step);  // standing still for 0.67 s
  EXPECT_EQ(trail.point_count(), 1u) << "only the point laid after the old ones expired";

  ball.set_active(false);
  ball.set_active(true);  // a revive: the ribbon must not join the old place to the new one
  EXPECT_EQ(trail.point_count(), 0u);
}

TEST(Trail, AFastObjectKeepsOnlyTheNewestPoints) {
  World world;
  GameObject& ball = world.create({.name = "Ball"});
  TrailRenderer& trail = ball.add<TrailRenderer>(TrailRendererSettings{.lifetime = 100.0f});
  // The long lifetime rules out expiry, so only the cap can remove points. The 20 extra steps push
  // out the oldest ones.
  for (size_t i = 0; i < TrailRenderer::k_max_points + 20; ++i) {
    ball.translate({0, 0, 1.0f});
    world.frame(k_step);
  }
  EXPECT_EQ(trail.point_count(), TrailRenderer::k_max_points);
  EXPECT_FLOAT_EQ(trail.point(trail.point_count() - 1).position.z, ball.position().z);
  // Points lie 1 apart, so the oldest one kept trails the newest by one less than the count: four
  // points ending at z = 10 would start at 7.
  EXPECT_FLOAT_EQ(trail.point(0).position.z, ball.position().z - (TrailRenderer::k_max_points - 1));
}

TEST(Particles, ABurstFliesFallsAndDies) {
  World world;
  GameObject& spot = world.create({.name = "Spot", .position = {1, 2, 3}});
  // Zero spread, variation and drag leave gravity as the one thing that bends the flight, and give
  // the particles one common time of death.
  ParticleSystem& burst = spot.add<ParticleSystem>(ParticleSystemSettings{.count = 20,
                                                                          .speed = 5.0f,
                                                                          .spread_degrees = 0.0f,
                                                                          .lifetime = 1.0f,
                                                                          .lifetime_variation = 0.0f,
                                                                          .drag = 0.0f});
  EXPECT_FALSE(burst.is_playing());
  burst.play();
  ASSERT_EQ(burst.particles().size(), 20u);
  for (const auto& p : burst.particles()) {
    EXPECT_EQ(p.position, glm::vec3(1, 2, 3));
    EXPECT_NEAR(p.velocity.x, 0.0f, 1e-5f);  // no spread: straight along the direction (up)
    EXPECT_GT(p.velocity.y, 0.0f);
  }
  for (int i = 0; i < 30; ++i) world.frame(k_step);
  // After 0.5 s the bound is 7.5 - 4.41 = 3.09. It allows a start speed 1.5 times the setting and
  // counts slightly less fall than really happened, yet a particle still rising at 5 would fail.
  for (const auto& p : burst.particles()) EXPECT_LT(p.velocity.y, 5.0f * 1.5f - 9.8f * 0.45f);  // gravity
  // This makes 61 frames, about 1.017 s; the frame beyond 60 keeps rounding in the summed steps
  // from leaving a particle just short of its 1 s lifetime.
  for (int i = 0; i < 31; ++i) world.frame(k_step);
  EXPECT_FALSE(burst.is_playing());
}

TEST(Particles, BurstsKeepAtMostTwoBurstsWorth) {
  World world;
  GameObject& spot = world.create({.name = "Spot"});
  ParticleSystem& burst = spot.add<ParticleSystem>(ParticleSystemSettings{.count = 10});
  // Five bursts ask for 50 particles with no frame between them, so none can have died of age and
  // the limit alone explains the 20.
  for (int i = 0; i < 5; ++i) burst.play();
  EXPECT_EQ(burst.particles().size(), 20u);
  burst.stop();
  EXPECT_FALSE(burst.is_playing());
}

TEST(Particles, ATemplateCopyBurstsWhenItWakesAndCopiesNoParticles) {
  World world;
  GameObject& original = world.create({.name = "Burst", .active = false});
  ParticleSystem& source =
      original.add<ParticleSystem>(ParticleSystemSettings{.count = 12, .play_on_awake = true});
  EXPECT_FALSE(source.is_playing()) << "an inactive template stays quiet";

  GameObject& copy = world.instantiate(original, {4, 5, 6});
  // The copy starts out inactive like its template, so this call is what wakes it and sets off
  // play_on_awake. The burst is there at once, without a frame, at the copy's own position.
  copy.set_active(true);
  const ParticleSystem* burst = copy.get<ParticleSystem>();
  ASSERT_NE(burst, nullptr);
  ASSERT_EQ(burst->particles().size(), 12u);
  EXPECT_EQ(burst->particles().front().position, glm::vec3(4, 5, 6));

  source.play();
  GameObject& second = world.instantiate(original, {0, 0, 0});
  EXPECT_FALSE(second.get<ParticleSystem>()->is_playing()) << "the copy is inactive like its template";
}

TEST(Particles, TheSameSeedGivesTheSameBurst) {
  World world;
  const ParticleSystemSettings settings{.count = 8, .seed = 99};
  // The reference is used after the second object is created, so the world must not move its
  // components as it grows.
  ParticleSystem& a = world.create({.name = "A"}).add<ParticleSystem>(settings);
  ParticleSystem& b = world.create({.name = "B"}).add<ParticleSystem>(settings);
  a.play();
  b.play();
  // The velocities are compared exactly. A generator shared by both systems would fail here, since
  // the first burst would use up numbers before the second one draws.
  for (size_t i = 0; i < 8; ++i) EXPECT_EQ(a.particles()[i].velocity, b.particles()[i].velocity);
}

}  // namespace
}  // namespace sky

/*
 * Simulates bursts on the CPU in one vector kept in order of emission. play appends a burst with
 * randomly drawn values, update ages and moves the particles and drops the expired ones, and both
 * keep that order so that the oldest stay in front. Every random value comes from one generator,
 * so adding, removing or reordering draws in play changes how a given seed looks.
 */
#include "platform/render/particle_system.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

#include "engine/game_object.h"
#include "engine/world.h"

namespace sky {
namespace {

// Room for two bursts; a negative count is treated as zero.
size_t capacity_for(const ParticleSystemSettings& settings) {
  return static_cast<size_t>(std::max(settings.count, 0)) * 2;
}

// Any unit vector perpendicular to `v`.
glm::vec3 perpendicular(const glm::vec3& v) {
  // Crossing with a nearly parallel axis would give almost zero length, so a steep v is crossed
  // with x instead of y.
  const glm::vec3 other = std::abs(v.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
  return glm::normalize(glm::cross(v, other));
}

}  // namespace

// A zero state would stay zero for good in the xorshift, so seed 0 becomes 1. rng_ reads
// settings_, which must stay declared before it.
ParticleSystem::ParticleSystem(ParticleSystemSettings settings)
    : settings_(std::move(settings)), rng_(settings_.seed ? settings_.seed : 1) {
  particles_.reserve(capacity_for(settings_));
}

ParticleSystem::ParticleSystem(const ParticleSystem& other)
    : ComponentOf(other), settings_(other.settings_), rng_(settings_.seed ? settings_.seed : 1) {
  particles_.reserve(capacity_for(settings_));
}

// The generator runs on from its current state; a new seed takes effect in copies made afterwards.
void ParticleSystem::set_settings(ParticleSystemSettings settings) {
  settings_ = std::move(settings);
  particles_.clear();
  particles_.reserve(capacity_for(settings_));
}

float ParticleSystem::random01() {
  // xorshift32: tiny, and the same sequence on every platform.
  rng_ ^= rng_ << 13;
  rng_ ^= rng_ >> 17;
  rng_ ^= rng_ << 5;
  // The top 24 bits fit a float exactly, so the result can be 0 but never reaches 1.
  return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::play() {
  const size_t capacity = capacity_for(settings_);
  const size_t count = std::min(static_cast<size_t>(std::max(settings_.count, 0)), capacity);
  // With a count of 24 the capacity is 48; if 40 are alive, the 16 oldest go. The vector thus
  // never outgrows its reservation.
  if (particles_.size() + count > capacity)
    particles_.erase(particles_.begin(),
                     particles_.begin() + static_cast<long>(particles_.size() + count - capacity));

  const glm::vec3 origin = game_object().position();
  const float length = glm::length(settings_.direction);
  const glm::vec3 axis = length > 1e-6f ? settings_.direction / length : glm::vec3(0, 1, 0);
  const glm::vec3 side = perpendicular(axis);
  const glm::vec3 up = glm::cross(axis, side);
  // Directions spread evenly over the cone's cap: cos of the angle from the axis is uniform.
  const float min_cos = std::cos(glm::radians(std::clamp(settings_.spread_degrees, 0.0f, 180.0f)));
  for (size_t i = 0; i < count; ++i) {
    // A spread of 180 degrees lets c run from 1 down to -1, the whole sphere; 90 degrees stops at
    // 0, a half sphere.
    const float c = 1.0f - random01() * (1.0f - min_cos);
    const float s = std::sqrt(std::max(0.0f, 1.0f - c * c));
    const float turn = random01() * glm::two_pi<float>();
    const glm::vec3 dir = axis * c + (side * std::cos(turn) + up * std::sin(turn)) * s;
    const float speed = settings_.speed * (1.0f + settings_.speed_variation * (random01() * 2.0f - 1.0f));
    const float life =
        settings_.lifetime * (1.0f + settings_.lifetime_variation * (random01() * 2.0f - 1.0f));
    // An empty list gives white and skips this random draw.
    const glm::vec4 color =
        settings_.colors.empty()
            ? glm::vec4(1.0f)
            : settings_.colors[std::min(static_cast<size_t>(random01() * settings_.colors.size()),
                                        settings_.colors.size() - 1)];
    // Between half and one and a half times the set rate; the sign is drawn separately below.
    const float spin_rate = glm::radians(settings_.spin_degrees) * (0.5f + random01());
    particles_.push_back(Particle{.position = origin,
                                  .velocity = dir * speed,
                                  .color = color,
                                  .age = 0.0f,
                                  .lifetime = std::max(life, 0.05f),
                                  .spin = random01() * glm::two_pi<float>(),
                                  .spin_rate = random01() < 0.5f ? spin_rate : -spin_rate});
  }
}

float ParticleSystem::size_at(float life_share) const {
  return settings_.size + (settings_.end_size - settings_.size) * std::clamp(life_share, 0.0f, 1.0f);
}

void ParticleSystem::on_enable() {
  if (settings_.play_on_awake) play();
}

void ParticleSystem::update() {
  const float dt = world().delta_time();
  // Clamped at zero so that a long frame stops a particle instead of reversing it.
  const float keep = std::max(0.0f, 1.0f - settings_.drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity.y -= settings_.gravity * dt;
    p.velocity *= keep;
    p.position += p.velocity * dt;
    p.spin += p.spin_rate * dt;
  }
  // Removal waits until the loop is done, and survivors keep their order, which play relies on to
  // find the oldest.
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

}  // namespace sky

#pragma once
// Bursts of small particles in world space: `play` throws `count` particles from the object's position
// in a cone around `direction` (180 degrees of spread is every direction), each with its own speed,
// lifetime and colour from the list; gravity pulls them down, drag slows them, they shrink towards
// `end_size` and fade out at the end of their life. Enough for a ball bursting into pieces, a gem's
// sparkle and the win confetti.
// With `play_on_awake` the burst goes off each time the object becomes active, so a template copy made
// at a position bursts by itself and a win effect bursts when it is switched on.
// It keeps at most two bursts' worth of particles (the oldest make way); randomness comes from its own
// seeded generator, so a run with a fixed frame time looks the same every time. No collisions.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "engine/component.h"

namespace sky {

// Round pieces are little shaded balls, sparks are soft glowing dots, confetti is flat paper that flutters.
enum class ParticleShape { piece, spark, confetti };

struct ParticleSystemSettings {
  int count = 24;
  float speed = 4.0f;
  float speed_variation = 0.5f;  // each particle's speed is speed * (1 +- this)
  glm::vec3 direction{0.0f, 1.0f, 0.0f};
  float spread_degrees = 180.0f;
  float lifetime = 1.0f;
  float lifetime_variation = 0.3f;
  float size = 0.18f;
  float end_size = 0.0f;
  std::vector<glm::vec4> colors{glm::vec4(1.0f)};
  float gravity = 9.8f;  // downward pull, units per second squared
  float drag = 1.0f;     // share of velocity lost per second
  ParticleShape shape = ParticleShape::piece;
  float spin_degrees = 360.0f;  // confetti turn rate, varied per particle
  bool play_on_awake = false;
  uint32_t seed = 1;
};

class ParticleSystem final : public ComponentOf<ParticleSystem> {
 public:
  struct Particle {
    glm::vec3 position;
    glm::vec3 velocity;
    glm::vec4 color;
    float age;
    float lifetime;
    float spin;  // radians
    float spin_rate;
  };

  explicit ParticleSystem(ParticleSystemSettings settings = {});
  // A copy takes the settings, not the particles in flight.
  ParticleSystem(const ParticleSystem& other);

  const ParticleSystemSettings& settings() const { return settings_; }
  void set_settings(ParticleSystemSettings settings);
  // Emits one burst now.
  void play();
  // Drops every live particle.
  void stop() { particles_.clear(); }
  bool is_playing() const { return !particles_.empty(); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Size of a particle at that share of its life (0 to 1).
  float size_at(float life_share) const;

  void on_enable() override;
  void update() override;

 private:
  float random01();

  ParticleSystemSettings settings_;
  std::vector<Particle> particles_;
  uint32_t rng_;
};

}  // namespace sky

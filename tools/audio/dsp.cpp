/*
 * Makes and shapes sound one sample at a time, then finishes whole buffers in place. Oscillators,
 * noise, filters, the delay and the reverb carry state from call to call, so each voice or channel
 * needs its own instance, called once per sample in order. The envelopes are pure functions of
 * time and hold no state. The buffer passes start with fresh filter or reverb state on each call;
 * normalise belongs after the passes that change the level.
 */
#include "tools/audio/dsp.h"

#include <algorithm>
#include <cmath>

namespace sky::synth {

// Rounds to the nearest sample: 0.01 s gives 441.
int samples_for(double seconds) {
  return static_cast<int>(std::lround(seconds * k_rate));
}

float note_hz(float midi) {
  return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f);
}

// The state cannot become 0, since the constructor replaces a zero seed and these shifts map
// nonzero to nonzero. Dividing by 2^31 gives 0..2, then the shift centres it on 0.
float Noise::next() {
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_) / 2147483648.0f - 1.0f;
}

float Noise::uniform(float lo, float hi) {
  return lo + (hi - lo) * (next() * 0.5f + 0.5f);
}

namespace {

// The polyBLEP residual smooths the one-sample jump of a naive saw or pulse edge.
float blep(float t, float dt) {
  // `t` is the phase since the edge and `dt` the phase step per sample. The result climbs from 0
  // to 1 in the step before the edge and from -1 to 0 in the step after it.
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0f;
  }
  if (t > 1.0f - dt) {
    t = (t - 1.0f) / dt;
    return t * t + t + t + 1.0f;
  }
  return 0.0f;
}

}  // namespace

// Returns the phase from before the step, so a new oscillator starts at 0.
float Oscillator::advance(float hz) {
  const float current = phase_;
  phase_ += hz / k_rate;
  phase_ -= std::floor(phase_);
  return current;
}

float Oscillator::sine(float hz) {
  return std::sin(2.0f * k_pi * advance(hz));
}

// Starts at its peak: phase 0 gives 4 * 0.5 - 1 = 1, and phase 0.5 gives -1.
float Oscillator::triangle(float hz) {
  return 4.0f * std::fabs(advance(hz) - 0.5f) - 1.0f;
}

float Oscillator::saw(float hz) {
  const float dt = hz / k_rate;
  const float t = advance(hz);
  // Both sides of the wrap meet at 0: just before it 1 - 1, just after it -1 + 1.
  return 2.0f * t - 1.0f - blep(t, dt);
}

float Oscillator::pulse(float hz, float width) {
  const float dt = hz / k_rate;
  const float t = advance(hz);
  float value = t < width ? 1.0f : -1.0f;
  value += blep(t, dt);
  // Phase since the falling edge, wrapped into one cycle: with width 0.25, t = 0.5 gives 1.25,
  // then 0.25.
  float falling = t + 1.0f - width;
  falling -= std::floor(falling);
  value -= blep(falling, dt);
  return value;
}

float Adsr::at(float t, float gate) const {
  const auto held = [this](float u) {
    if (u < attack) return 0.5f - 0.5f * std::cos(k_pi * u / attack);
    if (u < attack + decay) {
      const float left = 1.0f - (u - attack) / decay;
      return sustain + (1.0f - sustain) * left * left;
    }
    return sustain;
  };
  if (t < 0.0f) return 0.0f;
  if (t < gate) return held(t);
  // The release starts from the level held at the gate, so a note let go during its attack or
  // decay does not jump. With the defaults and a gate of 0.05 s, that level is 0.7 + 0.3 * 0.55 *
  // 0.55, about 0.79.
  const float left = 1.0f - (t - gate) / release;
  // A squared fall reaches zero with zero slope: no step at the note's end.
  return left > 0.0f ? held(gate) * left * left : 0.0f;
}

float pluck(float t, float attack, float tau) {
  if (t < 0.0f) return 0.0f;
  if (t < attack) return 0.5f - 0.5f * std::cos(k_pi * t / attack);
  // Meets the rise at 1, falls to about 0.37 after `tau` and does not end at zero by itself, so a
  // clip cut here needs a fade.
  return std::exp(-(t - attack) / tau);
}

Svf::Out Svf::process(float x, float cutoff_hz, float resonance) {
  // The tangent below grows without bound towards half the sample rate; the clamp stops at 19845
  // Hz.
  const float cutoff = std::clamp(cutoff_hz, 10.0f, 0.45f * k_rate);
  const float g = std::tan(k_pi * cutoff / k_rate);
  const float k = 1.0f / std::max(resonance, 0.1f);
  const float a1 = 1.0f / (1.0f + g * (g + k));
  const float a2 = g * a1;
  const float a3 = g * a2;
  const float v3 = x - ic2_;
  const float v1 = a1 * ic1_ + a2 * v3;
  const float v2 = ic2_ + a2 * ic1_ + a3 * v3;
  // The two integrator states are updated after both outputs are computed, because those need the
  // old values.
  ic1_ = 2.0f * v1 - ic1_;
  ic2_ = 2.0f * v2 - ic2_;
  return {.low = v2, .band = v1, .high = x - k * v1 - v2};
}

float OnePole::lowpass(float x, float cutoff_hz) {
  // For a positive cutoff the factor lies between 0 and 1, so the state moves towards the input
  // without overshoot; 30 Hz gives about 0.0043.
  const float a = 1.0f - std::exp(-2.0f * k_pi * cutoff_hz / k_rate);
  state_ += a * (x - state_);
  return state_;
}

float Delay::process(float x, float feedback, float damping_hz) {
  // Read before the slot is overwritten, so the echo is exactly the line length old. The line
  // needs at least one sample.
  const float echo = line_[pos_];
  line_[pos_] = x + feedback * tone_.lowpass(echo, damping_hz);
  pos_ = (pos_ + 1) % line_.size();
  return echo;
}

Reverb::Reverb(float room, float damping, int spread) : feedback_(room), damping_(damping) {
  // Mutually prime line lengths keep the echoes from piling up into a metallic ring.
  for (int length : {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617})
    combs_.push_back({.line = Buffer(length + spread, 0.0f)});
  for (int length : {556, 441, 341, 225}) allpasses_.push_back({.line = Buffer(length + spread, 0.0f)});
}

float Reverb::process(float x) {
  // Scaled down because eight parallel combs are summed. The result is the wet signal alone; the
  // caller adds the dry one.
  const float in = x * 0.015f;
  float sum = 0.0f;
  for (auto& comb : combs_) {
    const float out = comb.line[comb.pos];
    // Damping 0 passes the echo unchanged, and higher values smooth it more before it goes round
    // again.
    comb.store = out * (1.0f - damping_) + comb.store * damping_;
    comb.line[comb.pos] = in + comb.store * feedback_;
    comb.pos = (comb.pos + 1) % comb.line.size();
    sum += out;
  }
  for (auto& allpass : allpasses_) {
    const float delayed = allpass.line[allpass.pos];
    allpass.line[allpass.pos] = sum + delayed * 0.5f;
    allpass.pos = (allpass.pos + 1) % allpass.line.size();
    sum = delayed - sum;
  }
  return sum * 3.0f;
}

void mix_into(Buffer& target, const Buffer& source, int offset, float gain) {
  // `offset` must not be negative, as it is added to an unsigned size.
  if (target.size() < source.size() + offset) target.resize(source.size() + offset, 0.0f);
  for (size_t i = 0; i < source.size(); ++i) target[i + offset] += source[i] * gain;
}

void add_room(Buffer& buffer, float wet, float room, float damping) {
  Reverb reverb(room, damping);
  // The buffer keeps its length, so silence must be appended beforehand if the tail is to ring
  // out.
  for (float& sample : buffer) sample += wet * reverb.process(sample);
}

void tidy(Buffer& buffer, float top_hz) {
  OnePole rumble;
  OnePole top;
  for (float& sample : buffer) sample = top.lowpass(rumble.highpass(sample, 30.0f), top_hz);
}

void fade_edges(Buffer& buffer, float in_seconds, float out_seconds) {
  // Both lengths are capped at the buffer size. On a short clip the fades may overlap, and their
  // gains multiply.
  const size_t in = std::min(buffer.size(), static_cast<size_t>(samples_for(in_seconds)));
  const size_t out = std::min(buffer.size(), static_cast<size_t>(samples_for(out_seconds)));
  for (size_t i = 0; i < in; ++i) buffer[i] *= 0.5f - 0.5f * std::cos(k_pi * i / in);
  for (size_t i = 0; i < out; ++i) buffer[buffer.size() - 1 - i] *= 0.5f - 0.5f * std::cos(k_pi * i / out);
}

float peak(const Buffer& buffer) {
  float loudest = 0.0f;
  for (float sample : buffer) loudest = std::max(loudest, std::fabs(sample));
  return loudest;
}

void normalise(Buffer& buffer, float target) {
  const float loudest = peak(buffer);
  // A silent buffer stays as it is, which avoids dividing by zero.
  if (loudest <= 0.0f) return;
  for (float& sample : buffer) sample *= target / loudest;
}

}  // namespace sky::synth

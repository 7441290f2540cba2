#include <algorithm>
#include <cmath>

#include "tools/audio/clips.h"

namespace sky::synth {

namespace {

constexpr float k_effect_peak = 0.89f;  // -1 dBFS: loud enough to cut through, with room to spare

float seconds_at(size_t i) {
  return static_cast<float>(i) / k_rate;
}

// A struck chime: a sine whose first few milliseconds are phase-modulated by an inharmonic partial (the
// glint), with a soft octave above that dies away first.
Buffer chime(float midi, float tau) {
  const float hz = note_hz(midi);
  Buffer note(samples_for(tau * 7.0f + 0.01f));
  Oscillator carrier;
  Oscillator modulator;
  Oscillator octave;
  // High notes get less glint, or its upper partials would fold back below the Nyquist limit as grit.
  const float depth = std::clamp(1400.0f / hz, 0.3f, 1.6f);
  for (size_t i = 0; i < note.size(); ++i) {
    const float t = seconds_at(i);
    const float glint = depth * std::exp(-t / 0.03f) * modulator.sine(hz * 3.5f);
    const float body = std::sin(2.0f * k_pi * carrier.advance(hz) + glint);
    const float shine = 0.3f * octave.sine(hz * 2.01f) * std::exp(-t / (tau * 0.4f));
    note[i] = (body + shine) * pluck(t, 0.002f, tau);
  }
  fade_edges(note, 0.0f, 0.01f);
  return note;
}

void add_chime(Buffer& out, float start, float midi, float tau, float gain) {
  mix_into(out, chime(midi, tau), samples_for(start), gain);
}

// Tiny high blips scattered over a stretch of time: the sparkle on gems and the win.
void add_sparkles(Buffer& out, Noise& noise, int count, float from, float to, float gain) {
  for (int n = 0; n < count; ++n) {
    const float start = noise.uniform(from, to);
    const float hz = noise.uniform(3000.0f, 7000.0f);
    const float level = gain * noise.uniform(0.5f, 1.0f);
    Buffer blip(samples_for(0.15));
    Oscillator tone;
    for (size_t i = 0; i < blip.size(); ++i) blip[i] = tone.sine(hz) * pluck(seconds_at(i), 0.001f, 0.025f);
    fade_edges(blip, 0.0f, 0.01f);
    mix_into(out, blip, samples_for(start), level);
  }
}

// Every effect ends the same way: a little room, no rumble, a soft top, silent edges, a common level.
void finish(Buffer& out, float room_wet, float room, float top_hz, float fade_out, float level) {
  add_room(out, room_wet, room, 0.4f);
  tidy(out, top_hz);
  fade_edges(out, 0.0005f, fade_out);
  normalise(out, level);
}

}  // namespace

Buffer button_click() {
  Buffer out(samples_for(0.16));
  Oscillator body;
  Oscillator ring;
  Svf tick_filter;
  Noise noise(11);
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = seconds_at(i);
    // A quick upward bend reads as a friendly "pop" rather than a dry tick.
    const float hz = 480.0f * std::pow(2.0f, 0.9f * std::min(t / 0.03f, 1.0f));
    const float pop = body.sine(hz) * pluck(t, 0.0015f, 0.022f);
    const float edge = 0.2f * ring.sine(hz * 2.0f) * pluck(t, 0.001f, 0.008f);
    const float tick =
        0.5f * tick_filter.process(noise.next(), 3200.0f, 1.2f).band * pluck(t, 0.0005f, 0.003f);
    out[i] = pop + edge + tick;
  }
  finish(out, 0.08f, 0.7f, 9000.0f, 0.02f, 0.8f);
  return out;
}

Buffer gem() {
  Buffer out(samples_for(0.8));
  add_chime(out, 0.0f, 83.0f, 0.07f, 0.7f);   // B5
  add_chime(out, 0.075f, 88.0f, 0.2f, 0.9f);  // up a fourth to E6
  Noise noise(23);
  add_sparkles(out, noise, 7, 0.06f, 0.35f, 0.12f);
  out.resize(samples_for(0.9));
  finish(out, 0.18f, 0.78f, 11000.0f, 0.15f, k_effect_peak);
  return out;
}

Buffer gem_tally() {
  constexpr float k_length = 3.0f;
  constexpr float k_tick = 1.0f / 16.0f;
  constexpr float k_fade_from = 2.1f;
  // A pentatonic run never clashes with itself, so the ticks glitter instead of jangling.
  constexpr float k_run[] = {0, 2, 4, 7, 9, 12, 14, 16};
  Buffer out(samples_for(k_length));
  for (int n = 0; n * k_tick < k_length - 0.25f; ++n) {
    const float accent = n % 2 == 0 ? 0.65f : 0.5f;
    add_chime(out, n * k_tick, 84.0f + k_run[n % 8], 0.045f, accent);
  }
  out.resize(samples_for(k_length));
  Noise noise(31);
  Svf air;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = seconds_at(i);
    out[i] += 0.025f * air.process(noise.next(), 7000.0f, 0.7f).high;
    if (t > k_fade_from) {
      const float left = 1.0f - (t - k_fade_from) / (k_length - k_fade_from);
      out[i] *= left * left;
    }
  }
  finish(out, 0.15f, 0.75f, 12000.0f, 0.05f, 0.75f);
  return out;
}

Buffer ball_burst() {
  Buffer out(samples_for(0.8));
  Noise noise(37);
  Svf pop_filter;
  Oscillator thump;
  Oscillator bwomp;
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = seconds_at(i);
    const float pop = pop_filter.process(noise.next(), 400.0f + 8000.0f * std::exp(-t / 0.05f), 0.9f).low *
                      pluck(t, 0.0008f, 0.045f);
    const float low = thump.sine(50.0f + 140.0f * std::exp(-t / 0.035f)) * pluck(t, 0.002f, 0.11f);
    // The falling rubbery tone keeps the burst cartoonish, never violent.
    const float rubber = bwomp.triangle(180.0f + 520.0f * std::exp(-t / 0.08f)) * pluck(t, 0.004f, 0.09f);
    out[i] = 0.9f * pop + 0.8f * low + 0.35f * rubber;
  }
  for (int n = 0; n < 9; ++n) {
    const float start = noise.uniform(0.03f, 0.4f);
    const float centre = noise.uniform(1500.0f, 4500.0f);
    Buffer bit(samples_for(0.05));
    Svf filter;
    for (size_t i = 0; i < bit.size(); ++i)
      bit[i] = filter.process(noise.next(), centre, 2.0f).band * pluck(seconds_at(i), 0.0005f, 0.006f);
    fade_edges(bit, 0.0f, 0.005f);
    mix_into(out, bit, samples_for(start), 0.5f * (1.0f - start / 0.5f));
  }
  finish(out, 0.16f, 0.8f, 10000.0f, 0.08f, k_effect_peak);
  return out;
}

namespace {

// A soft brass: two slightly detuned saws through a filter that opens on the attack, with a late vibrato.
Buffer brass(float midi, float gate) {
  const Adsr envelope{.attack = 0.012f, .decay = 0.15f, .sustain = 0.75f, .release = 0.35f};
  Buffer note(samples_for(envelope.length(gate)));
  Oscillator low;
  Oscillator high;
  Oscillator vibrato;
  Svf filter;
  for (size_t i = 0; i < note.size(); ++i) {
    const float t = seconds_at(i);
    const float depth = 0.1f * std::clamp((t - 0.25f) / 0.2f, 0.0f, 1.0f);
    const float hz = note_hz(midi + depth * vibrato.sine(5.5f));
    const float raw = 0.5f * low.saw(hz * 0.9965f) + 0.5f * high.saw(hz * 1.0035f);
    const float cutoff = 700.0f + 2600.0f * pluck(t, 0.03f, 0.25f);
    note[i] = filter.process(raw, cutoff, 0.8f).low * envelope.at(t, gate);
  }
  return note;
}

}  // namespace

Buffer level_won() {
  constexpr float k_hit = 0.36f;
  Buffer out(samples_for(2.6));
  // A rising arpeggio into a held major chord.
  constexpr float k_arpeggio[] = {67, 72, 76, 79};
  for (int n = 0; n < 4; ++n) {
    mix_into(out, brass(k_arpeggio[n], 0.11f), samples_for(n * 0.085f), 0.35f);
    add_chime(out, n * 0.085f, k_arpeggio[n] + 12.0f, 0.12f, 0.3f);
  }
  for (float midi : {72.0f, 76.0f, 79.0f, 84.0f}) mix_into(out, brass(midi, 1.35f), samples_for(k_hit), 0.3f);
  add_chime(out, k_hit, 96.0f, 0.35f, 0.4f);

  Buffer low(samples_for(1.8));
  Oscillator boom;
  Oscillator root;
  const Adsr hold{.attack = 0.005f, .decay = 0.3f, .sustain = 0.6f, .release = 0.4f};
  Noise noise(41);
  Svf cymbal_filter;
  for (size_t i = 0; i < low.size(); ++i) {
    const float t = seconds_at(i);
    const float kick = boom.sine(40.0f + 90.0f * std::exp(-t / 0.05f)) * pluck(t, 0.003f, 0.25f);
    const float bass = root.sine(note_hz(48.0f)) * hold.at(t, 1.2f);
    const float cymbal = cymbal_filter.process(noise.next(), 6000.0f, 0.7f).high * pluck(t, 0.005f, 0.5f);
    low[i] = 0.6f * kick + 0.3f * bass + 0.12f * cymbal;
  }
  fade_edges(low, 0.0f, 0.05f);
  mix_into(out, low, samples_for(k_hit), 1.0f);
  add_sparkles(out, noise, 12, 0.4f, 1.6f, 0.1f);
  out.resize(samples_for(2.6));
  finish(out, 0.22f, 0.82f, 11000.0f, 0.25f, k_effect_peak);
  return out;
}

Buffer unlock() {
  constexpr float k_ring = 0.3f;
  Buffer out(samples_for(1.4));
  // A run up two octaves of a major chord, quicker than the win's, into the chord ringing on top.
  constexpr float k_run[] = {79, 84, 88, 91, 96};
  for (int n = 0; n < 5; ++n) add_chime(out, n * 0.055f, k_run[n], 0.09f, 0.35f + 0.05f * n);
  for (float midi : {84.0f, 88.0f, 91.0f}) add_chime(out, k_ring, midi, 0.3f, 0.3f);
  add_chime(out, k_ring, 103.0f, 0.22f, 0.25f);
  Noise noise(67);
  add_sparkles(out, noise, 16, 0.05f, 0.9f, 0.12f);
  out.resize(samples_for(1.4));
  finish(out, 0.25f, 0.75f, 12000.0f, 0.3f, k_effect_peak);
  return out;
}

Buffer ball_fall() {
  constexpr float k_slide = 1.15f;
  const Adsr envelope{.attack = 0.015f, .decay = 0.2f, .sustain = 0.8f, .release = 0.3f};
  Buffer out(samples_for(1.5));
  Oscillator tone;
  Oscillator wobble;
  Svf tone_filter;
  Svf whoosh_filter;
  Noise noise(53);
  for (size_t i = 0; i < out.size(); ++i) {
    const float t = seconds_at(i);
    const float progress = std::min(t / k_slide, 1.0f);
    // Down two and a half octaves; the wobble widens as the ball drops away.
    const float bend = (0.2f + 0.8f * progress) * wobble.sine(6.5f);
    const float hz = note_hz(81.0f - 30.0f * progress + bend);
    const float slide = tone_filter.process(tone.triangle(hz), 2500.0f, 0.7f).low;
    const float centre = 150.0f + 2500.0f * std::pow(0.08f, progress);
    const float air = whoosh_filter.process(noise.next(), centre, 1.5f).band;
    const float swell = std::min(t / 0.25f, 1.0f);
    out[i] = (0.7f * slide + 0.5f * air * swell) * envelope.at(t, k_slide);
  }
  finish(out, 0.18f, 0.78f, 8000.0f, 0.1f, 0.85f);
  return out;
}

}  // namespace sky::synth

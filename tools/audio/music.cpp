/*
 * Builds the background tune as a stereo loop of 16 bars. Chord and note tables are read bar by
 * bar; small instrument functions render single notes, which are summed at sample positions into
 * one bus per part. A last pass balances the buses and adds echo and reverb, after which the mix
 * is filtered, cut to the loop and scaled to its peak. Snares and hats draw on one shared noise
 * generator, so changing their number, length or order alters the hits that follow.
 */
#include <algorithm>
#include <array>
#include <cmath>

#include "tools/audio/clips.h"

namespace sky::synth {

namespace {

// 125 beats a minute makes a sixteenth a whole number of samples, so the loop length is exact.
constexpr int k_step = k_rate * 60 / 125 / 4;
// At 44100 samples a second a step is 5292 samples, a bar 84672 and the loop 1354752, or 30.72 s.
// A tempo that did not divide evenly would be truncated in k_step and run slightly fast.
constexpr int k_bar = 16 * k_step;
constexpr int k_bars = 16;
constexpr int k_loop = k_bars * k_bar;
constexpr float k_music_peak = 0.5f;  // about -6 dBFS: the effects sit clearly above the music

float seconds_at(size_t i) {
  return static_cast<float>(i) / k_rate;
}
float step_seconds(float steps) {
  return steps * k_step / static_cast<float>(k_rate);
}

struct Chord {
  int root;  // pitch class, 0 is C
  std::array<int, 3> tones;
};

constexpr Chord k_c{0, {0, 4, 7}};
constexpr Chord k_am{9, {9, 0, 4}};
constexpr Chord k_f{5, {5, 9, 0}};
constexpr Chord k_g{7, {7, 11, 2}};
constexpr Chord k_em{4, {4, 7, 11}};

// Two phrases over the same four chords, a lift, and a turn-around that leads back to the top.
constexpr std::array<Chord, k_bars> k_chords{k_c, k_am, k_f,  k_g,  k_c, k_am, k_f, k_g,
                                             k_f, k_g,  k_em, k_am, k_f, k_g,  k_c, k_g};

struct Note {
  int bar;
  int step;
  int length;  // in sixteenths
  int midi;
};

// A single voice: notes in a bar do not overlap and none crosses the bar line, since step + length
// stays within 16. Entries are found by their bar field, so a bar outside 0 to 15 would not sound.
constexpr Note k_melody[] = {
    {0, 0, 2, 76},   {0, 2, 2, 79},  {0, 4, 2, 81},   {0, 6, 4, 79},   {0, 10, 2, 76}, {0, 12, 2, 74},
    {0, 14, 2, 72},  {1, 0, 4, 76},  {1, 4, 2, 72},   {1, 6, 6, 69},   {1, 12, 2, 72}, {1, 14, 2, 74},
    {2, 0, 2, 72},   {2, 2, 2, 77},  {2, 4, 4, 81},   {2, 8, 2, 79},   {2, 10, 2, 77}, {2, 12, 2, 76},
    {2, 14, 2, 77},  {3, 0, 6, 79},  {3, 6, 2, 77},   {3, 8, 6, 74},   {4, 0, 2, 76},  {4, 2, 2, 79},
    {4, 4, 2, 81},   {4, 6, 4, 79},  {4, 10, 2, 76},  {4, 12, 2, 74},  {4, 14, 2, 72}, {5, 0, 4, 76},
    {5, 4, 2, 81},   {5, 6, 6, 84},  {5, 12, 2, 83},  {5, 14, 2, 81},  {6, 0, 4, 81},  {6, 4, 2, 79},
    {6, 6, 2, 77},   {6, 8, 4, 81},  {6, 12, 2, 79},  {6, 14, 2, 77},  {7, 0, 4, 79},  {7, 4, 2, 74},
    {7, 6, 2, 71},   {7, 8, 8, 74},  {8, 0, 2, 69},   {8, 2, 2, 72},   {8, 4, 4, 77},  {8, 8, 2, 76},
    {8, 10, 2, 77},  {8, 12, 4, 81}, {9, 0, 6, 79},   {9, 6, 2, 74},   {9, 8, 2, 71},  {9, 10, 2, 74},
    {9, 12, 4, 79},  {10, 0, 2, 76}, {10, 2, 2, 79},  {10, 4, 4, 83},  {10, 8, 2, 81}, {10, 10, 2, 79},
    {10, 12, 4, 76}, {11, 0, 6, 72}, {11, 6, 2, 76},  {11, 8, 8, 81},  {12, 0, 2, 81}, {12, 2, 2, 79},
    {12, 4, 2, 77},  {12, 6, 2, 81}, {12, 8, 4, 84},  {12, 12, 4, 81}, {13, 0, 2, 83}, {13, 2, 2, 81},
    {13, 4, 2, 79},  {13, 6, 2, 83}, {13, 8, 4, 86},  {13, 12, 4, 83}, {14, 0, 4, 84}, {14, 4, 2, 79},
    {14, 6, 2, 76},  {14, 8, 4, 79}, {14, 12, 2, 76}, {14, 14, 2, 74}, {15, 0, 4, 74}, {15, 4, 2, 71},
    {15, 6, 2, 74},  {15, 8, 6, 79},
};

// Bass figure per bar: step, length, interval above the root.
constexpr std::array<std::array<int, 3>, 6> k_bass_figure{
    {{0, 3, 0}, {4, 2, 0}, {6, 2, 12}, {8, 3, 0}, {12, 2, 7}, {14, 2, 12}}};

// The chord's tones placed in [low, low + 12), so voicings move by small steps from bar to bar.
std::array<int, 3> voicing(const Chord& chord, int low) {
  std::array<int, 3> notes{};
  // The + 12 and second remainder are needed because % keeps the sign of a negative left side. For
  // A minor {9, 0, 4} with low 60, 9 - 60 = -51 gives -3, then 9, so the notes are 69, 60 and 64:
  // in the table's order, not sorted by pitch.
  for (size_t i = 0; i < 3; ++i) notes[i] = low + ((chord.tones[i] - low) % 12 + 12) % 12;
  return notes;
}

// Bass roots between E2 and D#3: low enough to carry, high enough that small speakers still hint at it.
int bass_root(const Chord& chord) {
  return 40 + ((chord.root - 4) % 12 + 12) % 12;
}

// --- instruments: each renders one note into its own buffer, ending at silence

Buffer lead_note(float midi, float gate) {
  const Adsr envelope{.attack = 0.006f, .decay = 0.18f, .sustain = 0.7f, .release = 0.09f};
  Buffer note(samples_for(envelope.length(gate)));
  Oscillator carrier;
  Oscillator modulator;
  Oscillator octave;
  Oscillator vibrato;
  OnePole soften;
  for (size_t i = 0; i < note.size(); ++i) {
    const float t = seconds_at(i);
    // Vibrato waits 0.15 s and reaches its full 0.12 semitone at 0.35 s, so short notes stay
    // almost steady.
    const float depth = 0.12f * std::clamp((t - 0.15f) / 0.2f, 0.0f, 1.0f);
    const float hz = note_hz(midi + depth * vibrato.sine(5.5f));
    // A bright, reedy attack that mellows into an almost pure tone while the note is held.
    const float index = 0.35f + 1.1f * std::exp(-t / 0.12f);
    // The modulator runs at the carrier's own frequency, so the sidebands fall on harmonics of the
    // note; the falling index thins them out.
    const float tone = std::sin(2.0f * k_pi * carrier.advance(hz) + index * modulator.sine(hz));
    const float sparkle = 0.15f * octave.sine(hz * 2.0f) * std::exp(-t / 0.1f);
    note[i] = soften.lowpass((0.85f * tone + sparkle) * envelope.at(t, gate), 4500.0f);
  }
  fade_edges(note, 0.0f, 0.005f);
  return note;
}

Buffer bass_note(float midi, float gate) {
  const Adsr envelope{.attack = 0.004f, .decay = 0.12f, .sustain = 0.65f, .release = 0.05f};
  Buffer note(samples_for(envelope.length(gate)));
  Oscillator sub;
  Oscillator edge;
  Svf filter;
  const float hz = note_hz(midi);
  for (size_t i = 0; i < note.size(); ++i) {
    const float t = seconds_at(i);
    const float cutoff = 250.0f + 1100.0f * std::exp(-t / 0.07f);
    const float tone = 0.75f * sub.sine(hz) + 0.45f * filter.process(edge.saw(hz), cutoff, 0.8f).low;
    note[i] = tone * envelope.at(t, gate);
  }
  return note;
}

Buffer pluck_note(float midi) {
  // 0.4 s is shorter than the 0.48 s between chord stabs in music(), so one stab ends before the
  // next starts.
  Buffer note(samples_for(0.4));
  Oscillator square;
  Oscillator soft;
  Svf filter;
  const float hz = note_hz(midi);
  for (size_t i = 0; i < note.size(); ++i) {
    const float t = seconds_at(i);
    const float raw = 0.5f * square.pulse(hz, 0.35f) + 0.5f * soft.triangle(hz * 1.003f);
    note[i] =
        filter.process(raw, 700.0f + 3000.0f * std::exp(-t / 0.05f), 0.9f).low * pluck(t, 0.003f, 0.08f);
  }
  fade_edges(note, 0.0f, 0.02f);
  return note;
}

// A warm pad: one saw per side, detuned against each other, so the chord is wide without any chorus.
Stereo pad_note(float midi, float gate) {
  // The slow attack and release overlap neighbouring bars: one chord is still fading while the
  // next swells, which softens the change.
  const Adsr envelope{.attack = 0.25f, .decay = 0.3f, .sustain = 0.8f, .release = 0.5f};
  const size_t length = samples_for(envelope.length(gate));
  Stereo note{Buffer(length), Buffer(length)};
  Oscillator left;
  Oscillator right;
  Svf left_filter;
  Svf right_filter;
  const float hz = note_hz(midi);
  for (size_t i = 0; i < length; ++i) {
    const float level = envelope.at(seconds_at(i), gate);
    note.left[i] = left_filter.process(left.saw(hz * 0.996f), 1200.0f, 0.6f).low * level;
    note.right[i] = right_filter.process(right.saw(hz * 1.004f), 1200.0f, 0.6f).low * level;
  }
  return note;
}

Buffer kick() {
  Buffer hit(samples_for(0.4));
  Oscillator body;
  for (size_t i = 0; i < hit.size(); ++i) {
    const float t = seconds_at(i);
    hit[i] = body.sine(50.0f + 110.0f * std::exp(-t / 0.03f)) * pluck(t, 0.002f, 0.09f);
  }
  fade_edges(hit, 0.0f, 0.02f);
  return hit;
}

Buffer snare(Noise& noise) {
  Buffer hit(samples_for(0.35));
  Svf body_filter;
  Svf air_filter;
  Oscillator tone;
  for (size_t i = 0; i < hit.size(); ++i) {
    const float t = seconds_at(i);
    // One noise sample feeds both filters, so body and air are two bands of the same hit.
    const float white = noise.next();
    const float body = body_filter.process(white, 1900.0f, 0.7f).band * pluck(t, 0.001f, 0.09f);
    const float air = air_filter.process(white, 5000.0f, 0.7f).high * pluck(t, 0.001f, 0.05f);
    const float ring = tone.sine(185.0f - 10.0f * std::min(t / 0.05f, 1.0f)) * pluck(t, 0.001f, 0.04f);
    hit[i] = 0.7f * body + 0.25f * air + 0.45f * ring;
  }
  fade_edges(hit, 0.0f, 0.03f);
  return hit;
}

Buffer hat(Noise& noise, float centre, float attack, float tau) {
  Buffer hit(samples_for(0.12));
  Svf filter;
  for (size_t i = 0; i < hit.size(); ++i)
    hit[i] = filter.process(noise.next(), centre, 0.8f).high * pluck(seconds_at(i), attack, tau);
  fade_edges(hit, 0.0f, 0.02f);
  return hit;
}

void place(Buffer& bus, const Buffer& note, size_t at, float gain) {
  // Notes add to what the bus already holds. A tail past the end of the bus is dropped; the loop
  // still has its ring-over, because the first pass's tail has spilled into the start of the
  // second.
  for (size_t i = 0; i < note.size() && at + i < bus.size(); ++i) bus[at + i] += note[i] * gain;
}

}  // namespace

Stereo music() {
  // Two passes are rendered and the second kept: its start already holds the echoes, reverb and released
  // notes of the end, exactly as when the clip loops back onto itself.
  const size_t length = 2 * k_loop;
  // sends holds extra signal for the reverb, here the snares on steps 4 and 12; duck is a gain
  // curve that starts at 1, meaning no dip.
  Buffer lead(length), bass(length), chords(length), drums(length), sends(length), duck(length, 1.0f);
  Stereo pad{Buffer(length), Buffer(length)};
  Noise noise(71);

  const Buffer kick_hit = kick();
  for (int pass = 0; pass < 2; ++pass)
    for (int bar = 0; bar < k_bars; ++bar) {
      const size_t bar_start = static_cast<size_t>(pass * k_loop + bar * k_bar);
      // Turns a step into an absolute sample: step 4 of bar 1 in the second pass is 1354752 +
      // 84672 + 21168 = 1460592.
      const auto at = [&](int step) { return bar_start + static_cast<size_t>(step * k_step); };
      const Chord& chord = k_chords[bar];

      // Closing the gate at 92 % of the written length separates repeated notes: a 2-step note is
      // held for 0.22 s of its 0.24 s.
      for (const Note& note : k_melody)
        if (note.bar == bar)
          place(lead, lead_note(note.midi, step_seconds(note.length) * 0.92f), at(note.step), 1.0f);

      for (const auto& [step, steps, interval] : k_bass_figure)
        place(bass, bass_note(bass_root(chord) + interval, step_seconds(steps) * 0.9f), at(step), 1.0f);

      for (int step : {2, 6, 10, 14})
        for (int midi : voicing(chord, 60)) place(chords, pluck_note(midi), at(step), 1.0f);

      for (int midi : voicing(chord, 55)) {
        const Stereo note = pad_note(midi, step_seconds(16));
        place(pad.left, note.left, at(0), 1.0f);
        place(pad.right, note.right, at(0), 1.0f);
      }

      // Dips are merged with min, so if two overlapped the deeper would win instead of both
      // multiplying. Kicks 0.96 s apart keep the 0.3 s windows from meeting.
      for (int step : {0, 8}) {
        place(drums, kick_hit, at(step), 0.6f);
        // The chords dip under each kick: the gentle pumping that keeps a loop bouncing.
        for (size_t i = 0; i < static_cast<size_t>(samples_for(0.3)) && at(step) + i < length; ++i)
          duck[at(step) + i] =
              std::min(duck[at(step) + i], 1.0f - 0.35f * pluck(seconds_at(i), 0.005f, 0.09f));
      }
      const bool turnaround = bar == k_bars - 1;
      for (int step : {4, 12}) {
        const Buffer hit = snare(noise);
        place(drums, hit, at(step), 0.4f);
        place(sends, hit, at(step), 0.25f * 0.4f);
      }
      // The last bar adds three snares at rising gains, 0.18, 0.24 and 0.30, after the regular one
      // on step 12.
      if (turnaround)
        for (int step : {13, 14, 15}) {
          const Buffer hit = snare(noise);
          place(drums, hit, at(step), 0.18f + 0.06f * (step - 13));
        }
      for (int step = 0; step < 16; step += 2)
        place(drums, hat(noise, 7500.0f, 0.0005f, 0.025f), at(step), step % 4 ? 0.16f : 0.08f);
      for (int step = 1; step < 16; step += 2)
        place(drums, hat(noise, 5500.0f, 0.006f, 0.035f), at(step), 0.05f);
    }

  Stereo mix{Buffer(length), Buffer(length)};
  // Echoes of 3 and 6 sixteenths, 0.36 s on the left and 0.72 s on the right, stay on the rhythmic
  // grid.
  Delay echo_left(3 * k_step);
  Delay echo_right(6 * k_step);
  Reverb room_left(0.82f, 0.35f);
  Reverb room_right(0.82f, 0.35f, 23);
  // The delays and reverbs carry state from sample to sample, so this must run in order from the
  // start of the first pass for the second to open with their tails.
  for (size_t i = 0; i < length; ++i) {
    const float lead_sample = 0.3f * lead[i];
    const float chord_sample = 0.09f * chords[i] * duck[i];
    const float pad_left = 0.045f * pad.left[i] * duck[i];
    const float pad_right = 0.045f * pad.right[i] * duck[i];
    // The chords and pad are already ducked here, so what they feed the reverb dips with the kick
    // too. The two pad sides are averaged to mono.
    const float send =
        0.35f * lead_sample + 0.3f * chord_sample + 0.4f * (pad_left + pad_right) * 0.5f + sends[i];
    const float wet_left =
        0.3f * room_left.process(send) + 0.18f * echo_left.process(lead_sample, 0.3f, 3000.0f);
    const float wet_right =
        0.3f * room_right.process(send) + 0.18f * echo_right.process(lead_sample, 0.3f, 3000.0f);
    const float centre = lead_sample + 0.38f * bass[i] + drums[i];
    mix.left[i] = centre + pad_left + 0.9f * chord_sample + wet_left;
    mix.right[i] = centre + pad_right + 0.6f * chord_sample + wet_right;
  }
  // Filtering before the cut lets the filters settle during the first pass; run on the finished
  // loop, they would start afresh at the seam.
  tidy(mix.left, 14000.0f);
  tidy(mix.right, 14000.0f);

  Stereo loop{Buffer(mix.left.begin() + k_loop, mix.left.end()),
              Buffer(mix.right.begin() + k_loop, mix.right.end())};
  // One gain, taken from the louder side, keeps the stereo balance: a peak of 0.8 scales both
  // channels by 0.625. No edge fade follows, as it would leave a gap at each repeat.
  const float loudest = std::max(peak(loop.left), peak(loop.right));
  for (Buffer* channel : {&loop.left, &loop.right})
    for (float& sample : *channel) sample *= k_music_peak / loudest;
  return loop;
}

}  // namespace sky::synth

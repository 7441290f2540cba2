#pragma once
// The synthesiser's building blocks: oscillators, envelopes, filters, a delay and a small reverb, all on
// float samples at 44.1 kHz. Everything is deterministic: noise comes from a seeded generator, never from
// the clock. It does not stream, resample or play anything; the clips are rendered whole into memory.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sky::synth {

constexpr int k_rate = 44100;
constexpr float k_pi = 3.14159265358979f;

using Buffer = std::vector<float>;

struct Stereo {
  Buffer left;
  Buffer right;
};

int samples_for(double seconds);
// Frequency of a MIDI note number (69 is A 440 Hz); fractional notes bend the pitch.
float note_hz(float midi);

// xorshift32: the same seed gives the same noise on every build.
class Noise final {
 public:
  explicit Noise(uint32_t seed) : state_(seed ? seed : 1) {}
  // White noise in [-1, 1].
  float next();
  // Uniform in [lo, hi].
  float uniform(float lo, float hi);

 private:
  uint32_t state_;
};

// A phase accumulator; each call advances by one sample at the given frequency.
class Oscillator final {
 public:
  float sine(float hz);
  float triangle(float hz);
  // Band-limited with polyBLEP so high notes do not alias into harsh tones.
  float saw(float hz);
  float pulse(float hz, float width);
  // Phase in [0, 1), for phase modulation by the caller.
  float advance(float hz);

 private:
  float phase_ = 0.0f;
};

// Attack, decay to sustain, hold until `gate` seconds, then release; 0 before the start and after the end.
struct Adsr {
  float attack = 0.005f;
  float decay = 0.1f;
  float sustain = 0.7f;
  float release = 0.1f;
  float at(float t, float gate) const;
  float length(float gate) const { return gate + release; }
};

// A rise of `attack` seconds (raised cosine) into an exponential fall with time constant `tau`.
float pluck(float t, float attack, float tau);

// Topology-preserving state-variable filter: stays stable while its cutoff sweeps every sample.
class Svf final {
 public:
  struct Out {
    float low;
    float band;
    float high;
  };
  Out process(float x, float cutoff_hz, float resonance);

 private:
  float ic1_ = 0.0f;
  float ic2_ = 0.0f;
};

class OnePole final {
 public:
  float lowpass(float x, float cutoff_hz);
  float highpass(float x, float cutoff_hz) { return x - lowpass(x, cutoff_hz); }

 private:
  float state_ = 0.0f;
};

// A feedback delay with a damped echo path.
class Delay final {
 public:
  explicit Delay(int samples) : line_(samples, 0.0f) {}
  // Takes the dry input, returns the echo; `feedback` of the echo, darkened, goes round again.
  float process(float x, float feedback, float damping_hz);

 private:
  Buffer line_;
  size_t pos_ = 0;
  OnePole tone_;
};

// A small comb-and-allpass room. `spread` offsets the line lengths so two instances make a stereo pair.
class Reverb final {
 public:
  // `room` is the comb feedback (0.7 small to 0.9 large), `damping` in [0, 1] darkens the tail.
  explicit Reverb(float room, float damping, int spread = 0);
  float process(float x);

 private:
  struct Comb {
    Buffer line;
    size_t pos = 0;
    float store = 0.0f;
  };
  struct Allpass {
    Buffer line;
    size_t pos = 0;
  };
  std::vector<Comb> combs_;
  std::vector<Allpass> allpasses_;
  float feedback_;
  float damping_;
};

// Adds `source * gain` into `target` from sample `offset`, growing the target as needed.
void mix_into(Buffer& target, const Buffer& source, int offset, float gain);
// Mixes a wet reverb copy of the buffer into it (a mono room for effects).
void add_room(Buffer& buffer, float wet, float room, float damping);
// Removes DC and rumble below about 30 Hz and softens the top above `top_hz`.
void tidy(Buffer& buffer, float top_hz);
// Raised-cosine fades at both ends so a clip starts and stops at silence.
void fade_edges(Buffer& buffer, float in_seconds, float out_seconds);
float peak(const Buffer& buffer);
// Scales so that the loudest sample reaches `target` (a fraction of full scale).
void normalise(Buffer& buffer, float target);

}  // namespace sky::synth

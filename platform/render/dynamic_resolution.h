#pragma once
// Chooses the scale the 3D scene is drawn at, from the measured frame times, so that frames keep to the
// display's rate where the GPU (or a software rasterizer) cannot fill every pixel in time: frames that
// miss the display's refresh about one time in ten step the scale down; after a calm spell (frames all
// but on time) it tries one step up, and a step up that does not hold goes back down and waits twice as
// long before the next try. The scale stays between a floor and a ceiling, on a few fixed steps, so it
// never wanders frame by frame. The UI is not scaled.
// It only decides: the renderer draws at the scale it is given. Frames longer than a quarter second (a
// hidden page, a stall) are not counted.
namespace sky {

struct DynamicResolutionDesc {
  double period = 1.0 / 60.0;  // the display's frame time
  // The smallest scale, of the window's width and height each: about the page's own size in CSS pixels
  // on a phone that draws three device pixels to one.
  float floor = 0.3f;
  float ceiling = 1.0f;
};

class DynamicResolution final {
 public:
  static constexpr int k_window = 20;          // frames averaged before each decision
  static constexpr int k_first_wait = 180;     // calm frames before the first step up
  static constexpr int k_longest_wait = 1800;  // the longest wait between steps up after failed ones
  static constexpr int k_probe = 60;           // frames a step up must hold

  explicit DynamicResolution(DynamicResolutionDesc desc = {});

  // One frame took `seconds` from the one before: the scale for the next frame.
  float frame(double seconds);
  float scale() const;

 private:
  // Moves down the steps (a smaller scale) for a positive `by`, up for a negative one.
  void step(int by);

  DynamicResolutionDesc desc_;
  // Indices into the scale steps, which run from 1 down: the ceiling's, the floor's and the one in use.
  int top_ = 0;
  int bottom_ = 0;
  int level_ = 0;
  double window_sum_ = 0.0;
  int window_frames_ = 0;
  int calm_frames_ = 0;
  int wait_ = k_first_wait;
  int probe_left_ = 0;  // frames left for a step up to prove itself; 0 when none is being tried
};

}  // namespace sky

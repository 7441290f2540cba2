// The generated clips as files (format, length, level, clean edges, a seamless music loop) and the
// playback rules of AudioSource over the real mixer on SDL's dummy driver: effects on channels, a looped
// clip on the mixer's one music stream. The playback tests hold the mixer (HeldMixer): a sound moves on
// only by the buffers a test lets it mix, never by the time a busy machine takes between two checks.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/assets.h"
#include "base/log.h"
#include "engine/world.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "tests/audio/held_mixer.h"
#include "tests/audio/sdl_ticks.h"

namespace sky {
namespace {

// No test may reach a real sound card; set before any test opens the mixer.
const bool k_dummy_driver = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;

// One row of the clip table. The two bounds in seconds are inclusive and `channels` is an exact
// count; `loops` picks the edge check a clip gets, and takes it out of the effects that the
// music's level is compared with.
struct ClipCase {
  const char* name;
  double min_seconds;
  double max_seconds;
  int channels;
  bool loops;
};

// A row's name is both the file's stem under the audio folder and the suffix of its test names, so
// it must be unique and hold only letters, digits and underscores.
const ClipCase k_clips[] = {
    {"button_click", 0.05, 0.3, 1, false}, {"gem", 0.2, 1.2, 1, false},
    {"gem_tally", 1.5, 5.0, 1, false},     {"ball_burst", 0.2, 1.2, 1, false},
    {"level_won", 1.0, 4.0, 1, false},     {"music", 20.0, 60.0, 2, true},
    {"ball_fall", 0.5, 2.0, 1, false},     {"unlock", 0.5, 2.0, 1, false},
};

// Names the case in test listings.
void PrintTo(const ClipCase& clip, std::ostream* out) {
  *out << clip.name;
}

// Samples of one clip, split by channel. An empty `samples` marks a clip that failed to load;
// `seconds()` then gives 0 instead of dividing by a rate of 0.
struct Pcm {
  int rate = 0;
  int channels = 0;
  SDL_AudioFormat format = 0;
  std::vector<std::vector<int16_t>> samples;  // per channel
  double seconds() const { return samples.empty() ? 0.0 : double(samples[0].size()) / rate; }
};

// A clip that does not load fails the test without ending it, so a caller must check the result
// before it indexes into `samples`.
Pcm read_clip(const std::string& name) {
  const auto path = asset_dir() / "audio" / (name + ".wav");
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  Pcm pcm;
  if (!SDL_LoadWAV(path.c_str(), &spec, &data, &bytes)) {
    ADD_FAILURE() << "cannot load " << path << ": " << SDL_GetError();
    return pcm;
  }
  pcm.rate = spec.freq;
  pcm.channels = spec.channels;
  pcm.format = spec.format;
  pcm.samples.resize(spec.channels);
  // The bytes are read as 16-bit values whatever `spec.format` says, so the samples mean something
  // only where `format` is a 16-bit one.
  const auto* values = reinterpret_cast<const int16_t*>(data);
  // Samples are interleaved: in a stereo clip values 0, 2, 4 go to channel 0 and 1, 3, 5 to
  // channel 1.
  for (Uint32 i = 0; i < bytes / 2; ++i) pcm.samples[i % spec.channels].push_back(values[i]);
  SDL_FreeWAV(data);
  return pcm;
}

int peak(const std::vector<int16_t>& samples) {
  int loudest = 0;
  for (int16_t s : samples) loudest = std::max(loudest, std::abs(int(s)));
  return loudest;
}

// Root mean square as a share of full scale: a constant 16384 gives 0.5. It needs at least one
// sample, as an empty list would divide 0 by 0.
double rms(const std::vector<int16_t>& samples) {
  double sum = 0.0;
  for (int16_t s : samples) sum += double(s) * s;
  return std::sqrt(sum / samples.size()) / 32768.0;
}

// Captures the log for one test and keeps stderr quiet.
class LogCapture {
 public:
  LogCapture() {
    set_log_echo(false);
    // Drains what earlier tests logged, so that counts cover this test only.
    take_log_lines();
  }
  ~LogCapture() { set_log_echo(true); }
  // Taking the log's lines empties it, so new ones are moved into `seen_` and the search runs over
  // everything since construction. A test can thus ask for one text and later for another, or the
  // same again, and lose no line.
  std::vector<std::string> lines_with(const std::string& text) {
    for (auto& line : take_log_lines()) seen_.push_back(std::move(line));
    std::vector<std::string> found;
    for (const auto& line : seen_)
      if (line.find(text) != std::string::npos) found.push_back(line);
    return found;
  }

 private:
  std::vector<std::string> seen_;
};

// --- the clips as files

class ClipFile : public testing::TestWithParam<ClipCase> {};

TEST_P(ClipFile, IsSixteenBitPcmOfTheRightLengthLevelAndEdges) {
  const ClipCase& clip = GetParam();
  const Pcm pcm = read_clip(clip.name);
  ASSERT_FALSE(pcm.samples.empty());
  EXPECT_EQ(pcm.rate, 44100);
  EXPECT_EQ(pcm.format, AUDIO_S16LSB);
  EXPECT_EQ(pcm.channels, clip.channels);
  EXPECT_GE(pcm.seconds(), clip.min_seconds);
  EXPECT_LE(pcm.seconds(), clip.max_seconds);

  for (const auto& channel : pcm.samples) {
    // 0.02 of full scale is about 655 in sample units. Each channel is checked alone, so a silent
    // side of a stereo clip cannot hide behind the other.
    EXPECT_GT(rms(channel), 0.02) << "next to silent";
    EXPECT_LT(peak(channel), 32000) << "at or near full scale: clipped";
    if (!clip.loops) {
      // An effect that starts or stops away from zero clicks.
      EXPECT_LT(std::abs(channel.front()), 100);
      EXPECT_LT(std::abs(channel.back()), 100);
      continue;
    }
    // The loop's last sample must lead into its first like any two neighbours inside the clip do.
    std::vector<int> steps;
    for (size_t i = 1; i < channel.size(); ++i) steps.push_back(std::abs(channel[i] - channel[i - 1]));
    // Puts the 99th percentile in its place without a full sort: of 1,000 steps it is the one at
    // index 990. Taking the largest step instead would let one sharp jump inside the clip excuse
    // an equal one at the seam.
    std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
    const int usual_step = steps[steps.size() * 99 / 100];
    EXPECT_LE(std::abs(channel.front() - channel.back()), usual_step);
  }
}

TEST_P(ClipFile, LoadsThroughTheServiceWithItsLength) {
  LogCapture log;
  Audio audio;
  const Pcm pcm = read_clip(GetParam().name);
  EXPECT_NEAR(audio.clip_seconds(GetParam().name), pcm.seconds(), 0.01);
}

INSTANTIATE_TEST_SUITE_P(GeneratedClips, ClipFile, testing::ValuesIn(k_clips),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ClipLevels, MusicSitsBelowEveryEffect) {
  const Pcm music = read_clip("music");
  ASSERT_FALSE(music.samples.empty());
  const int music_peak = std::max(peak(music.samples[0]), peak(music.samples[1]));
  for (const ClipCase& clip : k_clips) {
    if (clip.loops) continue;
    const Pcm effect = read_clip(clip.name);
    ASSERT_FALSE(effect.samples.empty());
    EXPECT_LT(music_peak, peak(effect.samples[0])) << clip.name;
  }
}

// --- the service

TEST(AudioService, WithoutADeviceFallsBackToSilenceAndSaysSoOnce) {
  LogCapture log;
  const char* before = std::getenv("SDL_AUDIODRIVER");
  // Copied, because the setenv below may invalidate the pointer getenv returned. Afterwards
  // `before` is only tested for null, to tell a variable that was unset from one that was empty.
  const std::string saved = before ? before : "";
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  {
    Audio audio;
    EXPECT_FALSE(audio.audible());
    EXPECT_GT(audio.clip_seconds("gem"), 0.0) << "clips still load on the dummy driver";
  }
  if (before)
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
  else
    unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(log.lines_with("running silent").size(), 1u);
}

TEST(AudioService, ASilentRunUsesTheDummyDriver) {
  LogCapture log;
  Audio audio(AudioDesc{.silent = true});
  EXPECT_FALSE(audio.audible());
  EXPECT_EQ(log.lines_with("silent").size(), 1u);
}

// --- AudioSource over a world

class SourceTest : public testing::Test {
 protected:
  AudioSource& add_source(AudioSourceDesc desc, const std::string& name = "SoundManager") {
    return world.create({.name = name}).add<AudioSource>(std::move(desc));
  }
  // The clip's length in the mixer's frames.
  long frames_of(const std::string& clip) {
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    // Seconds times the mixer's own rate, not the file's: 0.1 s at 44100 Hz is 4410 frames.
    // Rounding to the nearest corrects a product that falls just under a whole number.
    return std::lround(audio.clip_seconds(clip) * frequency);
  }

  // The order of these members matters. The mixer can be held only once `audio` has opened it, and
  // destruction runs backwards: the world and its sources go first, then the hold, then the
  // service, while `log` still keeps stderr quiet.
  LogCapture log;
  Audio audio{AudioDesc{.silent = true}};
  HeldMixer mixer;
  World world{Services{.audio = &audio}};
};

// Counts sounds that ended. It is global because SDL_mixer's hooks are plain function pointers and
// cannot capture, and atomic because they may run on the mixer's thread.
std::atomic<int> g_finished{0};

TEST_F(SourceTest, PlayWhilePlayingStartsOver) {
  Mix_ChannelFinished([](int) { ++g_finished; });
  Mix_HookMusicFinished([] { ++g_finished; });
  for (const bool loop : {false, true}) {
    AudioSource& source = add_source({.clip = "gem_tally", .loop = loop}, loop ? "Looped" : "Once");
    source.play();
    // Reset after the first play, so only an end caused by the second counts. The mixer is held,
    // so no sound can run out by itself here.
    g_finished = 0;
    source.play();
    EXPECT_EQ(g_finished, 1) << "loop " << loop << ": the running sound must end before it starts again";
    EXPECT_TRUE(source.is_playing()) << "loop " << loop;
    source.stop();
  }
  Mix_ChannelFinished(nullptr);
  Mix_HookMusicFinished(nullptr);
}

TEST_F(SourceTest, ALoopStreamsOnTheOneMusicStreamAndTheLatestLoopHoldsIt) {
  AudioSource& music = add_source({.clip = "music", .loop = true, .volume = 0.5f});
  AudioSource& effect = add_source({.clip = "gem_tally", .volume = 0.25f}, "Effect");
  music.play();
  effect.play();
  EXPECT_EQ(Mix_PlayingMusic(), 1);
  EXPECT_EQ(Mix_Playing(-1), 1) << "only the effect takes a channel; the loop is not decoded into one";
  // -1 asks for the volume without setting it. MIX_MAX_VOLUME is 128, so 0.5 reads as 64, and the
  // 0.25 set below as 32.
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
  effect.volume = 1.0f;
  music.volume = 0.25f;
  world.frame(1.0 / 60.0);
  EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 4) << "each volume reaches its own sound";

  // A loop paused by its source, then replaced: the new loop must sound, not inherit the pause.
  music.pause();
  AudioSource& other = add_source({.clip = "button_click", .loop = true}, "OtherLoop");
  other.play();
  EXPECT_TRUE(other.is_playing());
  EXPECT_EQ(Mix_PausedMusic(), 0);
  EXPECT_FALSE(music.is_playing()) << "its stream went to the latest loop";
  // `music` has lost the stream, so neither call may reach the mixer: they would act on the loop
  // that `other` now plays.
  music.unpause();
  music.stop();
  EXPECT_TRUE(other.is_playing()) << "a voice that lost the stream cannot stop it";
  EXPECT_EQ(Mix_PausedMusic(), 0);

  world.destroy(other.game_object());
  world.frame(1.0 / 60.0);
  EXPECT_EQ(Mix_PlayingMusic(), 0) << "the removed source's loop is gone";
  EXPECT_TRUE(effect.is_playing());
}

// Filled on the mixer's thread by the post-mix hook; read only after `mix_frames` has returned
// with the mixer held and the hook is off.
std::vector<int16_t> g_mixed;  // interleaved stereo, as the device gets it

TEST_F(SourceTest, ALoopRunsFromItsLastSampleStraightIntoItsFirst) {
  const Pcm click = read_clip("button_click");
  ASSERT_EQ(click.channels, 1);
  const std::vector<int16_t>& clip = click.samples[0];
  const size_t length = clip.size();
  constexpr size_t k_loops = 3;
  g_mixed.clear();
  Mix_SetPostMix(
      [](void*, Uint8* stream, int bytes) {
        const auto* samples = reinterpret_cast<const int16_t*>(stream);
        g_mixed.insert(g_mixed.end(), samples, samples + bytes / 2);
      },
      nullptr);
  add_source({.clip = "button_click", .loop = true}).play();
  // Five lengths for three checked passes leave room for the sound to start late: with a clip of
  // 1,000 frames at least 5,000 are mixed, and starts from 0 to at least 2,000 can be tried.
  mixer.mix_frames(static_cast<long>((k_loops + 2) * length));
  Mix_SetPostMix(nullptr, nullptr);
  std::vector<int16_t> left;
  for (size_t i = 0; i < g_mixed.size(); i += 2) left.push_back(g_mixed[i]);
  ASSERT_GE(left.size(), (k_loops + 2) * length);

  // Converting mono to the device's stereo may move a sample by one step.
  const auto matches_clip = [&](size_t at) {
    for (size_t i = 0; i < length; ++i)
      if (std::abs(left[at + i] - clip[i]) > 2) return false;
    return true;
  };
  // The search goes no further than a start that leaves room for all three passes, so
  // `matches_clip` never reads past the end of `left`.
  size_t start = 0;
  while (start + k_loops * length <= left.size() && !matches_clip(start)) ++start;
  ASSERT_LE(start + k_loops * length, left.size()) << "the clip never came out whole";
  // Pass 0 was matched by the search. Each later pass must begin exactly one length after the one
  // before, with no sample added or lost between them.
  for (size_t loop = 1; loop < k_loops; ++loop)
    EXPECT_TRUE(matches_clip(start + loop * length)) << "a gap or a jump before repeat " << loop;
}

TEST_F(SourceTest, AShortClipEndsOnItsOwnAndALoopedOneDoesNot) {
  AudioSource& once = add_source({.clip = "button_click"});
  AudioSource& looped = add_source({.clip = "button_click", .loop = true}, "Looped");
  once.play();
  looped.play();
  const long length = frames_of("button_click");
  ASSERT_GT(length, 0);
  mixer.mix_frames(length / 2);  // whole buffers, still short of the clip's end
  EXPECT_TRUE(once.is_playing()) << "halfway through";
  // The two halves add up to the whole even for an odd length: 4411 frames are 2205 and then 2206.
  mixer.mix_frames(length - length / 2);
  EXPECT_FALSE(once.is_playing()) << "its last sample has gone out";
  mixer.mix_frames(2 * length);
  EXPECT_TRUE(looped.is_playing());
}

TEST_F(SourceTest, DisablingDeactivatingOrRemovingStopsTheSound) {
  AudioSource& source = add_source({.clip = "music", .loop = true});
  source.play();
  source.set_enabled(false);
  EXPECT_FALSE(source.is_playing());
  source.play();
  EXPECT_FALSE(source.is_playing()) << "a disabled source stays silent";
  // Enabling brings back neither the sound that was cut off nor the play asked for while disabled.
  source.set_enabled(true);
  EXPECT_FALSE(source.is_playing());

  source.play();
  source.game_object().set_active(false);
  EXPECT_FALSE(source.is_playing());
  source.game_object().set_active(true);
  source.play();

  AudioSource& other = add_source({.clip = "gem"}, "Other");
  // Copied while the source is playing, which is the case where a copy could wrongly carry a voice
  // along.
  const GameObject& copy = world.instantiate(source.game_object(), glm::vec3(0.0f));
  EXPECT_FALSE(copy.get<AudioSource>()->is_playing()) << "a copy takes the settings, not the sound";
  world.destroy(source.game_object());
  world.frame(1.0 / 60.0);
  other.play();
  EXPECT_TRUE(other.is_playing());
  EXPECT_EQ(Mix_PlayingMusic(), 0) << "the removed source's sound is gone";
}

// The game may pause at any tick of SDL's clock, its very first included, where the mixer reads a pause
// stored as tick 0 as none at all.
enum class PauseTick { sdl_clock, first_tick };

const char* name_of(PauseTick tick) {
  return tick == PauseTick::first_tick ? "FirstTick" : "SdlClock";
}

void PrintTo(PauseTick tick, std::ostream* out) {
  *out << name_of(tick);
}

class BackgroundPause : public SourceTest, public testing::WithParamInterface<PauseTick> {
 protected:
  // Where the case says so, SDL's timer starts again here: the next pause comes at tick 0.
  void next_pause_at_its_tick() {
    // emplace destroys the earlier TimerStart before it makes the next, so two never live
    // together. The test calls this again before later pauses because the clock leaves 0 after 20
    // ms.
    if (GetParam() == PauseTick::first_tick) timer_.emplace();
  }

  // As a member of the derived class it goes before the fixture's own, so SDL's clock is back
  // before the mixer is torn down.
  std::optional<TimerStart> timer_;
};

TEST_P(BackgroundPause, HoldsEverySoundAndKeepsOwnPauses) {
  AudioSource& music = add_source({.clip = "music", .loop = true});
  AudioSource& tally = add_source({.clip = "gem_tally"}, "Tally");
  music.play();
  tally.play();
  next_pause_at_its_tick();
  tally.pause();
  EXPECT_EQ(Mix_Paused(-1), 1) << "the source's own pause";

  next_pause_at_its_tick();
  audio.pause_all();
  EXPECT_TRUE(music.is_playing()) << "held by the app, it carries on when the app returns";
  EXPECT_EQ(Mix_PausedMusic(), 1);
  EXPECT_EQ(Mix_Paused(-1), Mix_Playing(-1));
  AudioSource& won = add_source({.clip = "level_won"}, "Won");
  AudioSource& loop = add_source({.clip = "button_click", .loop = true}, "Loop");
  next_pause_at_its_tick();
  won.play();
  // `tally` by its own pause and `won` by the app's.
  EXPECT_EQ(Mix_Paused(-1), 2) << "a sound started in the background waits too";
  loop.play();
  EXPECT_EQ(Mix_PausedMusic(), 1) << "so does a loop";

  audio.resume_all();
  EXPECT_TRUE(loop.is_playing());
  EXPECT_EQ(Mix_PausedMusic(), 0);
  EXPECT_TRUE(won.is_playing());
  EXPECT_FALSE(tally.is_playing()) << "a source's own pause outlasts the background";
  EXPECT_EQ(Mix_Paused(-1), 1);
  tally.unpause();
  EXPECT_TRUE(tally.is_playing());

  loop.pause();
  audio.pause_all();
  audio.resume_all();
  EXPECT_FALSE(loop.is_playing()) << "a loop's own pause outlasts the background";
  EXPECT_EQ(Mix_PausedMusic(), 1);
  loop.unpause();
  EXPECT_TRUE(loop.is_playing());
  EXPECT_EQ(Mix_PausedMusic(), 0);
}

INSTANTIATE_TEST_SUITE_P(Clock, BackgroundPause, testing::Values(PauseTick::sdl_clock, PauseTick::first_tick),
                         [](const auto& info) { return std::string(name_of(info.param)); });

TEST_F(SourceTest, AMissingOrUnsafeClipIsSilentAndLoggedOnce) {
  AudioSource& missing = add_source({.clip = "no_such_clip"});
  missing.play();
  missing.play();
  EXPECT_FALSE(missing.is_playing());
  EXPECT_EQ(log.lines_with("no_such_clip").size(), 1u);
  EXPECT_EQ(audio.clip_seconds("no_such_clip"), 0.0);

  // The file exists, but only by stepping out of the clip folder.
  AudioSource& escaping = add_source({.clip = "../audio/music"}, "Escaping");
  escaping.play();
  EXPECT_FALSE(escaping.is_playing());
  EXPECT_EQ(log.lines_with("../audio/music").size(), 1u);
}

TEST(AudioSourceWithoutService, StaysSilent) {
  World world;
  AudioSource& source =
      world.create({.name = "SoundManager"}).add<AudioSource>(AudioSourceDesc{.clip = "gem"});
  // With no audio service in the world, each call must simply return; the last two pass by not
  // crashing.
  source.play();
  EXPECT_FALSE(source.is_playing());
  source.pause();
  source.stop();
}

}  // namespace
}  // namespace sky

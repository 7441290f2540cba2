// Sound effects, music and the settings panel over the real mixer on SDL's dummy driver: effects check
// "game_sound" at the moment they start, the music follows "game_music" each frame, the toggles flip only
// 0 and 1 and the indicators follow, and the graphics quality row names the stored choice and steps it
// round. The mixer is held (HeldMixer), so no clip ends by itself while a test looks at it.
#include "game/services/sound_manager.h"

#include <cstdlib>
#include <functional>
#include <optional>

#include "game/services/graphics_quality_setting.h"
#include "game/services/settings_panel.h"
#include "game/state/pref_keys.h"
#include "platform/audio/audio.h"
#include "tests/audio/held_mixer.h"
#include "tests/game_ui/fixture.h"

namespace sky::test {
namespace {

// No test may reach a real sound card; set before the mixer opens.
const bool k_dummy_driver = setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;

class SoundTest : public GameUiTest {
 protected:
  SoundTest() {
    world.services().audio = &audio;
    GameObject& object = world.create({.name = "SoundManager", .active = false});
    auto source = [&](const char* clip, bool loop = false) {
      return &world.create({.name = clip, .parent = &object})
                  .add<AudioSource>(AudioSourceDesc{.clip = clip, .loop = loop});
    };
    sound = &object.add<SoundManager>(SoundManagerDesc{
        .Button_Click_sound = source("button_click"),
        .Collct_sound = source("gem"),
        .Collct__continue_sound = source("gem_tally"),
        .Destroy_sound = source("ball_burst"),
        .Win_sound = source("level_won"),
        .game_bg_music = source("music", true),
        .ball_fall_sound = source("ball_fall"),
        .Unlock_sound = source("unlock"),
    });
    object.set_active(true);
  }

  Audio audio{AudioDesc{.silent = true}};
  HeldMixer mixer;
  SoundManager* sound = nullptr;
};

// The tables' operations are called through std::invoke: g++ 12 with -fsanitize=vptr miscompiles
// `(member->*operation)()` when `member` is read through a polymorphic `this` (the fixture): it loads
// the object only on the virtual-call path, so a non-virtual operation runs on a stale register.
struct EffectCase {
  const char* name;
  void (SoundManager::*play)();
  Ref<AudioSource> SoundManager::*source;
};

const EffectCase k_effects[] = {
    {"click", &SoundManager::Button_Click, &SoundManager::Button_Click_sound},
    {"gem", &SoundManager::Collect_Click, &SoundManager::Collct_sound},
    {"fall", &SoundManager::Ball_Fall_Sound, &SoundManager::ball_fall_sound},
    {"tally", &SoundManager::Collect_Continue_Play, &SoundManager::Collct__continue_sound},
    {"burst", &SoundManager::Destrot_Click, &SoundManager::Destroy_sound},
    {"win", &SoundManager::Win_Click, &SoundManager::Win_sound},
    {"unlock", &SoundManager::Unlock_Click, &SoundManager::Unlock_sound},
};

TEST_F(SoundTest, EachEffectPlaysOnlyWhileSoundReadsZeroAtTheCall) {
  ASSERT_TRUE(k_dummy_driver);
  for (const EffectCase& effect : k_effects) {
    SCOPED_TRACE(effect.name);
    AudioSource& source = *(sound->*effect.source);
    for (int setting : {1, 2}) {
      prefs.set_int(k_game_sound, setting);
      std::invoke(effect.play, sound);
      EXPECT_FALSE(source.is_playing());
    }
    prefs.set_int(k_game_sound, 0);
    std::invoke(effect.play, sound);
    EXPECT_TRUE(source.is_playing());
    source.stop();
  }
}

TEST_F(SoundTest, ClickHookPlaysThroughTheLiveSoundObjectOnly) {
  play_button_click();
  EXPECT_TRUE(sound->Button_Click_sound->is_playing());
  sound->Button_Click_sound->stop();
  SoundManager::instance = {};  // before the loading screen has brought it up
  play_button_click();
  EXPECT_FALSE(sound->Button_Click_sound->is_playing());
}

TEST_F(SoundTest, TallyStartedWithSoundOnStopsEvenWithSoundOff) {
  sound->Collect_Continue_Play();
  prefs.set_int(k_game_sound, 1);
  frames(1);
  EXPECT_TRUE(sound->Collct__continue_sound->is_playing());  // keeps playing after the switch
  sound->Collect_Continue_Stop();
  EXPECT_FALSE(sound->Collct__continue_sound->is_playing());
}

TEST_F(SoundTest, MusicFollowsGameMusicEachFrame) {
  AudioSource& music = *sound->game_bg_music;
  EXPECT_FALSE(music.is_playing());  // nothing before the first frame of the sound object
  frames(1);
  EXPECT_TRUE(music.is_playing());
  prefs.set_int(k_game_music, 1);
  frames(1);
  EXPECT_FALSE(music.is_playing());
  prefs.set_int(k_game_music, 2);  // written by someone else: left as it is
  frames(3);
  EXPECT_FALSE(music.is_playing());
  prefs.set_int(k_game_music, 0);
  frames(1);
  EXPECT_TRUE(music.is_playing());
  prefs.set_int(k_game_music, 2);
  frames(3);
  EXPECT_TRUE(music.is_playing());
}

class SettingsTest : public GameUiTest {
 protected:
  SettingsTest() {
    panel = &world.create({.name = "Setting_Panle"});
    auto indicator = [&](const char* name) { return &world.create({.name = name, .parent = panel}); };
    settings =
        &panel->add<SoundUIManager>(SoundUIManagerDesc{.SettingCanvas = panel,
                                                       .sound_selected = indicator("sound_selected"),
                                                       .music_selected = indicator("music_selected"),
                                                       .vibrate_selected = indicator("vibrate_selected")});
  }

  GameObject* panel = nullptr;
  SoundUIManager* settings = nullptr;
};

struct ToggleCase {
  std::string_view key;
  void (SoundUIManager::*toggle)();
  Ref<GameObject> SoundUIManager::*indicator;
};

const ToggleCase k_toggles[] = {
    {k_game_sound, &SoundUIManager::SoundButton, &SoundUIManager::sound_selected},
    {k_game_music, &SoundUIManager::MusicButton, &SoundUIManager::music_selected},
    {k_game_vibrate, &SoundUIManager::VibrateButton, &SoundUIManager::vibrate_selected},
};

TEST_F(SettingsTest, TogglesFlipOnlyZeroAndOne) {
  for (const ToggleCase& toggle : k_toggles) {
    SCOPED_TRACE(toggle.key);
    std::invoke(toggle.toggle, settings);
    EXPECT_EQ(pref(toggle.key), 1);  // absent reads as on
    std::invoke(toggle.toggle, settings);
    EXPECT_EQ(pref(toggle.key), 0);
    for (int other : {2, -1}) {
      prefs.set_int(toggle.key, other);
      std::invoke(toggle.toggle, settings);
      EXPECT_EQ(pref(toggle.key), other);
    }
  }
}

TEST_F(SettingsTest, IndicatorsShowWhichSettingsAreOn) {
  frames(1);
  for (const ToggleCase& toggle : k_toggles) EXPECT_TRUE((settings->*toggle.indicator)->active_self());

  for (const ToggleCase& toggle : k_toggles) {
    SCOPED_TRACE(toggle.key);
    GameObject& indicator = *(settings->*toggle.indicator);
    std::invoke(toggle.toggle, settings);
    EXPECT_TRUE(indicator.active_self());  // follows on the next frame
    frames(1);
    EXPECT_FALSE(indicator.active_self());
    prefs.set_int(toggle.key, 5);
    frames(1);
    EXPECT_FALSE(indicator.active_self());
    prefs.set_int(toggle.key, 0);
    frames(1);
    EXPECT_TRUE(indicator.active_self());
  }
}

TEST_F(SettingsTest, CloseButtonHidesThePanel) {
  settings->CloseButton();
  EXPECT_FALSE(panel->active_self());
}

// The quality row on a store of its own per case: what it shows for the stored value, that showing it
// writes nothing, and where one tap goes. Something else may have stored a value outside 0..3: it shows
// as automatic, as it is drawn, and a tap goes on from there.
struct QualityCase {
  std::optional<int> stored;
  const char* shown;
  int after_tap;
  const char* shown_after_tap;
};

const QualityCase k_quality_cases[] = {
    {std::nullopt, "AUTO", 1, "HIGH"}, {0, "AUTO", 1, "HIGH"}, {1, "HIGH", 2, "MEDIUM"},
    {2, "MEDIUM", 3, "LOW"},           {3, "LOW", 0, "AUTO"},  {4, "AUTO", 1, "HIGH"},
    {-1, "AUTO", 1, "HIGH"},
};

using QualityRowTest = GameUiTest;

TEST_F(QualityRowTest, NamesTheStoredChoiceAndATapStepsItRound) {
  GameObject& row = world.create({.name = "SettingQualityButton"});
  Text& text = row.add<Text>();
  auto& quality = row.add<GraphicsQualitySetting>(&text);
  for (const QualityCase& c : k_quality_cases) {
    SCOPED_TRACE(c.stored ? std::to_string(*c.stored) : "absent");
    MemoryPrefStore store;
    world.services().prefs = &store;
    if (c.stored) store.set_int(k_graphics_quality, *c.stored);
    frames(2);
    EXPECT_EQ(text.text, c.shown);
    EXPECT_EQ(store.find(k_graphics_quality), c.stored) << "showing the choice writes nothing";
    quality.QualityButton();
    EXPECT_EQ(store.find(k_graphics_quality), c.after_tap);
    frames(1);
    EXPECT_EQ(text.text, c.shown_after_tap);
    for (std::string_view toggle : {k_game_sound, k_game_music, k_game_vibrate})
      EXPECT_FALSE(store.find(toggle)) << toggle;
  }
  world.services().prefs = &prefs;
}

}  // namespace
}  // namespace sky::test

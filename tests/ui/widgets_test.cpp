// Slider ranges, animator parameters and tweens, the text cache and the generated sprites.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/ui/animator.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprite.h"
#include "platform/ui/text.h"
#include "tests/ui/ui_fixture.h"

namespace sky::test {
namespace {

// --- slider

struct SliderCase {
  // `expected` is what `value()` must return after `set_value(value)` on a slider built with that
  // `min` and `max`.
  float min, max, value, expected;
};

// Bounds given as 50, 10 still clamp to 10..50: 80 becomes 50 and 0 becomes 10. NaN has to land on
// the minimum, since a plain comparison with NaN is false and could let it through a clamp.
TEST(Slider, KeepsItsValueInsideTheRange) {
  const SliderCase cases[] = {
      {0, 1, 0.5f, 0.5f}, {0, 1, -3, 0},
      {0, 1, 7, 1},       {10, 50, 12, 12},
      {10, 50, 0, 10},    {10, 50, 80, 50},
      {50, 10, 80, 50},   {50, 10, 0, 10},  // a range given the wrong way round
      {5, 5, 9, 5},       {0, 1, std::numeric_limits<float>::quiet_NaN(), 0},
  };
  for (const SliderCase& c : cases) {
    Slider slider({.min_value = c.min, .max_value = c.max});
    slider.set_value(c.value);
    // The cases share this one check, so the message spells out the range and input of the one
    // that failed.
    EXPECT_EQ(slider.value(), c.expected) << c.min << ".." << c.max << " <- " << c.value;
  }
}

TEST(Slider, MovingTheRangeClampsTheValueAgain) {
  // The progress bar sets minimum, maximum, then value, every frame.
  Slider slider({.min_value = 0, .max_value = 300, .value = 10});
  // The stored 10 now lies under the range, and the setter itself has to lift it to 20 without
  // another `set_value`.
  slider.set_min_value(20);
  EXPECT_EQ(slider.value(), 20);
  slider.set_max_value(220);
  slider.set_value(70);
  // The position is measured from the minimum: (70 - 20) / (220 - 20) = 0.25.
  EXPECT_EQ(slider.normalized_value(), 0.25f);
  slider.set_max_value(40);
  EXPECT_EQ(slider.value(), 40);
  // An empty range would divide zero by zero here; it has to read as 0, not NaN.
  EXPECT_EQ(Slider({.min_value = 3, .max_value = 3, .value = 3}).normalized_value(), 0.0f);
}

// --- animator

class Animators : public DrawnUiFixture {
 protected:
  // The fade-in canvas as the boot scene makes it: a black screen-filling image under a fading group.
  Animator& fade_canvas() {
    GameObject& object = world.create({.name = "FadeinCanvas"});
    object.add<Canvas>(CanvasDesc{.sort_order = 100});
    object.add<CanvasGroup>();
    object.add<Image>(ImageDesc{.color = {0, 0, 0, 1}});
    // With no `from` or `to` given, the clip's defaults apply; the tests below rely on alpha 0
    // while the parameter is 0 and alpha 1 once the fade has run.
    return object.add<Animator>(
        AnimatorDesc{.clips = {{.kind = ClipKind::fade, .parameter = "isSceneChange", .seconds = 0.25f}}});
  }

  void run(double seconds) {
    // Adding 1/60 repeatedly drifts by tiny amounts; the 1e-9 slack keeps such a sum from buying
    // an extra frame, so 0.5 seconds is 30 frames.
    for (double t = 0; t < seconds - 1e-9; t += 1.0 / 60.0) frame();
  }

  // Alpha of a quad that covers the whole window, or 0 when none does.
  float cover_alpha() const {
    // The match is exact and in window pixels (x, y, width, height), so it holds only at the
    // fixture's 540 by 960 window.
    for (const UiQuad& quad : ui.draw_list().quads)
      if (quad.rect == glm::vec4(0, 0, 540, 960)) return quad.color.a;
    return 0.0f;
  }
};

TEST_F(Animators, FadeCoversTheScreenWhileIsSceneChangeIsOne) {
  Animator& fade = fade_canvas();
  frame();
  EXPECT_EQ(cover_alpha(), 0.0f);
  fade.set_float("isSceneChange", 1);
  // Six frames are 0.1 s of a 0.25 s fade, so alpha must be strictly between its ends.
  run(0.1);
  EXPECT_GT(cover_alpha(), 0.0f);
  EXPECT_LT(cover_alpha(), 1.0f);
  // One second in all is far past the fade's end, which shows that it holds at 1 and does not loop
  // while the parameter stays 1.
  run(0.9);
  EXPECT_EQ(cover_alpha(), 1.0f);
  EXPECT_EQ(fade.get_float("isSceneChange"), 1.0f);
  fade.set_float("isSceneChange", 0);
  run(0.5);
  EXPECT_EQ(cover_alpha(), 0.0f);
}

TEST_F(Animators, ADisabledAnimatorHoldsStillAndStartsOverWhenEnabled) {
  Animator& fade = fade_canvas();
  fade.set_float("isSceneChange", 1);
  run(0.5);
  fade.set_enabled(false);
  fade.set_float("isSceneChange", 0);
  run(0.5);
  // The parameter already says 0, yet the cover stays because a disabled animator does not write
  // alpha.
  EXPECT_EQ(cover_alpha(), 1.0f);
  fade.set_enabled(true);
  frame();
  // A normal fade back would take 0.25 s; reaching 0 after a single frame shows that enabling
  // restarts from rest.
  EXPECT_EQ(cover_alpha(), 0.0f);
  EXPECT_EQ(fade.get_float("never set"), 0.0f);
}

TEST_F(Animators, AFadeWithoutParameterRunsOnceEachTimeItsObjectShows) {
  GameObject& object = world.create({.name = "FadeOutCanvas", .active = false});
  object.add<Canvas>();
  auto& group = object.add<CanvasGroup>();
  object.add<Image>(ImageDesc{.color = {0, 0, 0, 1}});
  object.add<Animator>(
      AnimatorDesc{.clips = {{.kind = ClipKind::fade, .seconds = 0.8f, .from = 1, .to = 0}}});
  for (int showing = 0; showing < 2; ++showing) {
    object.set_active(true);
    // No frame has run yet, so activation itself must write the start value. The second pass is
    // the telling one, because the first left alpha at 0.
    EXPECT_EQ(group.alpha, 1.0f);
    run(0.4);
    EXPECT_GT(group.alpha, 0.0f);
    EXPECT_LT(group.alpha, 1.0f);
    // The total is now 0.9 s, past the 0.8 s clip.
    run(0.5);
    EXPECT_EQ(group.alpha, 0.0f);
    object.set_active(false);
  }
}

TEST_F(Animators, CollectPulsesTheScaleAndComesBackToRest) {
  GameObject& gems = rect(canvas(), "Gems", {.size = {200, 100}});
  auto& animator = gems.add<Animator>(AnimatorDesc{
      .clips = {{.kind = ClipKind::pulse, .parameter = "collect", .seconds = 0.4f, .amount = 0.2f}}});
  auto& rt = *gems.get<RectTransform>();
  float biggest = 1.0f;
  animator.set_float("collect", 1);
  for (int i = 0; i < 30; ++i) {
    frame();
    biggest = std::max(biggest, rt.scale.x);
  }
  // The peak is 1 + `amount`, so 1.2; the tolerance allows for the top falling between two sampled
  // frames.
  EXPECT_NEAR(biggest, 1.2f, 0.01f);
  animator.set_float("collect", 0);
  run(0.5);
  EXPECT_EQ(rt.scale, glm::vec2(1.0f));
}

TEST_F(Animators, PopInOvershootsAndLandsAtFullSize) {
  GameObject& panel = rect(canvas(), "Panel", {.size = {400, 400}});
  // Deactivated before the animator is added, so that the later `set_active(true)` is what starts
  // the clip.
  panel.set_active(false);
  panel.add<Animator>(AnimatorDesc{.clips = {{.kind = ClipKind::pop_in, .seconds = 0.3f, .from = 0.8f}}});
  auto& rt = *panel.get<RectTransform>();
  panel.set_active(true);
  // Checked before any frame: the panel must never be drawn at full size ahead of its pop.
  EXPECT_EQ(rt.scale, glm::vec2(0.8f));
  float biggest = 0.0f;
  for (int i = 0; i < 30; ++i) {
    frame();
    biggest = std::max(biggest, rt.scale.x);
  }
  EXPECT_GT(biggest, 1.0f);
  EXPECT_EQ(rt.scale, glm::vec2(1.0f));
}

TEST_F(Animators, ADelayedFadeAndPopHoldTheirStartAfterEachEnable) {
  GameObject& panel = rect(canvas(), "Panel", {.size = {400, 400}});
  panel.set_active(false);
  auto& group = panel.add<CanvasGroup>(CanvasGroupDesc{.alpha = 0.0f});
  panel.add<Animator>(
      AnimatorDesc{.clips = {{.kind = ClipKind::fade, .seconds = 0.2f, .delay = 0.5f},
                             {.kind = ClipKind::pop_in, .seconds = 0.3f, .from = 0.8f, .delay = 0.5f}}});
  auto& rt = *panel.get<RectTransform>();
  // The second showing proves that the delay is counted afresh, not just once per animator.
  for (int showing = 0; showing < 2; ++showing) {
    panel.set_active(true);
    // 27 frames, 0.45 s, end just short of the 0.5 s delay.
    run(0.45);
    EXPECT_EQ(group.alpha, 0.0f) << "showing " << showing;
    EXPECT_EQ(rt.scale, glm::vec2(0.8f));
    // At 0.6 s both clips are 0.1 s in, so neither the 0.2 s fade nor the 0.3 s pop has finished.
    run(0.15);
    EXPECT_GT(group.alpha, 0.0f);
    EXPECT_NE(rt.scale, glm::vec2(0.8f));
    run(0.4);
    EXPECT_EQ(group.alpha, 1.0f);
    EXPECT_EQ(rt.scale, glm::vec2(1.0f));
    panel.set_active(false);
  }
}

TEST_F(Animators, FullyShownMeansActiveWithNoFadeAboveHoldingItBack) {
  GameObject& panel = rect(canvas(), "Panel", {.size = {400, 400}});
  auto& group = panel.add<CanvasGroup>(CanvasGroupDesc{.alpha = 0.4f});
  GameObject& plate = rect(panel, "Plate", {.size = {100, 100}});
  EXPECT_FALSE(fully_shown(plate)) << "a fade over it";
  group.alpha = 1.0f;
  EXPECT_TRUE(fully_shown(plate));
  // Only the parent is switched off; the plate's own flag is untouched, so the check has to look
  // up the hierarchy.
  panel.set_active(false);
  EXPECT_FALSE(fully_shown(plate)) << "inactive";
}

TEST_F(Animators, CustomClipsRunEachFrameWhileEnabled) {
  GameObject& rig = world.create({.name = "Player"});
  int steps = 0;
  auto& win = rig.add<Animator>(AnimatorDesc{
      .clips = {{.kind = ClipKind::custom, .step = [&](Animator&, float) { ++steps; }}}, .enabled = false});
  run(0.5);
  EXPECT_EQ(steps, 0);
  win.set_enabled(true);
  run(0.5);
  // One step per frame: 0.5 s at 60 frames a second is 30.
  EXPECT_EQ(steps, 30);
  // The clock leaves out the disabled half second, or it would read 1.0.
  EXPECT_NEAR(win.time(), 0.5f, 1e-4);
}

// --- text

using Texts = DrawnUiFixture;

TEST_F(Texts, UnchangedTextIsNotRasterisedAgain) {
  GameObject& label = rect(canvas(), "CurruntLevelText", {.size = {600, 120}});
  auto& text = label.add<Text>(TextDesc{.text = "LEVEL-01", .font_size = 80});
  frame();
  // An assert, not an expect, because the lines below index quad 1.
  ASSERT_EQ(ui.draw_list().quads.size(), 2u) << "a shadow and the glyphs";
  const UiTexture* glyphs = ui.draw_list().quads[1].texture;
  ASSERT_NE(glyphs, nullptr);
  ASSERT_GT(glyphs->width, 0) << "the Comfortaa font (fonts-comfortaa) must be installed";
  // Copied by value, so later checks compare against the first rasterising even if the texture
  // object is updated in place.
  const uint64_t id = glyphs->id;
  const uint32_t version = glyphs->version;

  for (int i = 0; i < 5; ++i) frame();
  text.color = {1, 0, 0, 1};  // a colour tints the same glyphs
  frame();
  EXPECT_EQ(ui.draw_list().quads[1].texture->version, version);
  EXPECT_EQ(ui.draw_list().quads[1].color, glm::vec4(1, 0, 0, 1));

  text.text = "LEVEL-02";
  frame();
  // New text redraws into the same texture: the id stays and the version goes up by exactly one.
  EXPECT_EQ(ui.draw_list().quads[1].texture->id, id);
  EXPECT_EQ(ui.draw_list().quads[1].texture->version, version + 1);

  // A bigger window rasterises at the new size, so text stays crisp.
  const int width = ui.draw_list().quads[1].texture->width;
  ui.set_window_size(1080, 1920);
  frame();
  EXPECT_EQ(ui.draw_list().quads[1].texture->version, version + 2);
  // Doubling the window doubles the glyph width; the 4 pixels absorb rounding to whole pixels.
  EXPECT_NEAR(ui.draw_list().quads[1].texture->width, width * 2, 4);
}

TEST_F(Texts, AlignmentPlacesTheGlyphsInTheirRectangle) {
  GameObject& root = canvas();
  const TextAlign aligns[] = {TextAlign::left, TextAlign::center, TextAlign::right};
  for (TextAlign align : aligns)
    rect(root, "Label", {.size = {1000, 200}})
        .add<Text>(TextDesc{.text = "07", .font_size = 80, .align = align, .effect = TextEffect::none});
  frame();
  const auto& quads = ui.draw_list().quads;
  // With `TextEffect::none` there is no shadow, so each label gives one quad, in the order of
  // `aligns`.
  ASSERT_EQ(quads.size(), 3u);
  EXPECT_EQ(quads[0].rect.x, 20.0f);  // the rectangle spans x 20..520 at half scale
  // `rect` holds x, y, width and height, so x + z / 2 is the centre: (20 + 520) / 2 = 270.
  EXPECT_NEAR(quads[1].rect.x + quads[1].rect.z / 2, 270.0f, 0.5f);
  EXPECT_EQ(quads[2].rect.x + quads[2].rect.z, 520.0f);
  for (const UiQuad& quad : quads) EXPECT_NEAR(quad.rect.y + quad.rect.w / 2, 480.0f, 0.5f);
}

TEST_F(Texts, ALineTooWideForItsRectangleIsScaledToFit) {
  rect(canvas(), "Caption", {.size = {300, 200}})
      .add<Text>(TextDesc{.text = "EXCELLENT RUN", .font_size = 90, .effect = TextEffect::none});
  frame();
  ASSERT_EQ(ui.draw_list().quads.size(), 1u);
  // The 300-unit rectangle is 150 pixels wide at half scale, and the line must shrink to just
  // that.
  EXPECT_NEAR(ui.draw_list().quads[0].rect.z, 150.0f, 0.01f);
}

// --- sprites

TEST(Sprites, EveryGeneratedSpriteHasAShapeWithSoftEdges) {
  // Kinds are walked by number up to `spinner`, so one added after it in the enum would not be
  // covered.
  for (int k = 0; k <= static_cast<int>(SpriteKind::spinner); ++k) {
    const Sprite& sprite = ui_sprite(static_cast<SpriteKind>(k));
    ASSERT_TRUE(sprite) << k;
    const UiTexture& t = *sprite.texture;
    // Four bytes per pixel; this also keeps the `i + 3` reads below in bounds.
    ASSERT_EQ(t.rgba.size(), static_cast<size_t>(t.width * t.height * 4)) << k;
    int clear = 0, solid = 0, edge = 0, not_premultiplied = 0;
    for (size_t i = 0; i < t.rgba.size(); i += 4) {
      const uint8_t a = t.rgba[i + 3];
      clear += a == 0;
      solid += a == 255;
      edge += a > 0 && a < 255;
      // In premultiplied colour a channel cannot exceed alpha: red 200 with alpha 128 would count
      // here.
      not_premultiplied += t.rgba[i] > a;
    }
    EXPECT_GT(solid, 0) << k;
    EXPECT_GT(edge, 0) << k << ": antialiased edges";
    EXPECT_EQ(not_premultiplied, 0) << k;
    EXPECT_GT(clear, 0) << k;
  }
  // Comparing addresses shows that a repeated request returns the same cached sprite.
  EXPECT_EQ(&ui_sprite(SpriteKind::gem), &ui_sprite(SpriteKind::gem));
}

}  // namespace
}  // namespace sky::test

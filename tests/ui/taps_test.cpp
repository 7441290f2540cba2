// Hit-testing taps against buttons, finding a button for the automation's `press`, and the afterimage a
// closed panel leaves, which is drawn but takes no tap.
#include <gtest/gtest.h>

#include "base/log.h"
#include "platform/ui/close_fade.h"
#include "platform/ui/demo_panel.h"
#include "tests/ui/ui_fixture.h"

namespace sky::test {
namespace {

constexpr glm::vec2 k_centre{270, 480};  // the window's centre at 540 x 960

class Taps : public UiFixture {};

TEST_F(Taps, TheTopmostInteractableButtonTakesTheTap) {
  int behind = 0, front = 0;
  GameObject& root = canvas();
  button(root, "Behind", {.size = {600, 600}}, behind);
  button(root, "Front", {.size = {300, 300}}, front);
  tap(k_centre);
  EXPECT_EQ(front, 1);
  EXPECT_EQ(behind, 0);
  // Outside the front button but inside the one behind.
  tap(k_centre + glm::vec2(120, 0));
  EXPECT_EQ(behind, 1);
  EXPECT_EQ(front, 1);
}

TEST_F(Taps, AHigherSortOrderCanvasIsOnTopWhateverTheCreationOrder) {
  int over = 0, under = 0;
  button(canvas("Overlay", 5), "Over", {.size = {300, 300}}, over);
  button(canvas("Base", 0), "Under", {.size = {300, 300}}, under);
  tap(k_centre);
  EXPECT_EQ(over, 1);
  EXPECT_EQ(under, 0);
}

TEST_F(Taps, ANonInteractableButtonNeitherClicksNorPassesTheTapOn) {
  int behind = 0, front = 0;
  GameObject& root = canvas();
  button(root, "Behind", {.size = {600, 600}}, behind);
  Button& locked = button(root, "Front", {.size = {300, 300}}, front, false);
  tap(k_centre);
  EXPECT_EQ(front, 0);
  EXPECT_EQ(behind, 0);
  locked.interactable = true;
  tap(k_centre);
  EXPECT_EQ(front, 1);
}

TEST_F(Taps, ATapOnNothingDoesNothing) {
  int clicks = 0;
  button(canvas(), "Button", {.size = {300, 300}}, clicks);
  tap({10, 10});
  tap({539, 959});
  EXPECT_EQ(clicks, 0);
}

TEST_F(Taps, AnInactivePanelsButtonsNeverClick) {
  int clicks = 0;
  GameObject& panel = rect(canvas(), "Panel", fill_parent());
  button(panel, "Button", {.size = {300, 300}}, clicks);
  panel.set_active(false);
  tap(k_centre);
  EXPECT_EQ(clicks, 0);
  EXPECT_FALSE(ui.find_button("Start_Button"));
  // Hidden between the finger going down and coming up: still no click.
  panel.set_active(true);
  frame();
  down(0, k_centre);
  panel.set_active(false);
  up(0);
  EXPECT_EQ(clicks, 0);
}

// A panel that waits for its entrance, or fades out, shows its buttons too faintly to read: they take no
// tap and cannot be pressed, and a finger that landed while they were faint never clicks them.
TEST_F(Taps, AButtonTooFaintToReadTakesNoTapAndAFingerDownBeforeItShowedNeverClicksIt) {
  int clicks = 0, behind = 0;
  GameObject& root = canvas();
  Button& under = button(root, "Behind", {.size = {600, 600}}, behind);
  GameObject& panel = rect(root, "Panel", fill_parent());
  CanvasGroup& look = panel.add<CanvasGroup>(CanvasGroupDesc{.alpha = 0.0f});
  Button& on_panel = button(panel, "Button", {.size = {300, 300}}, clicks);
  for (const float faint : {0.0f, 0.3f}) {
    look.alpha = faint;
    tap(k_centre);
    EXPECT_EQ(ui.find_button("Start_Button")->button, &under) << "only the one behind can be pressed";
    EXPECT_EQ(ui.button_at(k_centre), nullptr) << faint;
  }
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(behind, 0) << "the faint panel still keeps the tap from what lies behind it";

  look.alpha = 0.0f;
  down(1, k_centre);
  look.alpha = 1.0f;
  frame();
  up(1);
  EXPECT_EQ(clicks, 0) << "the finger was down before the button showed";

  tap(k_centre);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(ui.button_at(k_centre), &on_panel);

  down(2, k_centre);
  look.alpha = 0.2f;
  frame();
  up(2);
  EXPECT_EQ(clicks, 1) << "faded out under the finger";
}

TEST_F(Taps, APanelImageShieldsTheButtonsBehindItButAnIconInsideAButtonCountsForIt) {
  int under = 0, inside = 0;
  GameObject& root = canvas();
  button(root, "Under", {.size = {300, 300}}, under);
  GameObject& panel = rect(root, "Panel", {.size = {500, 500}});
  panel.add<Image>();
  tap(k_centre);
  EXPECT_EQ(under, 0);

  Button& on_panel = button(panel, "OnPanel", {.size = {200, 200}}, inside);
  rect(on_panel.game_object(), "Icon", {.size = {100, 100}}).add<Image>();
  tap(k_centre);
  EXPECT_EQ(inside, 1);
}

TEST_F(Taps, AClickNeedsTheTouchToEndOnTheButtonItBeganOn) {
  int clicks = 0;
  button(canvas(), "Button", {.size = {300, 300}}, clicks);
  down(3, k_centre);
  input.inject_touch_move(3, 10, 10);
  up(3);
  // A finger that slides onto the button from elsewhere does not click it either.
  down(4, {10, 10});
  input.inject_touch_move(4, k_centre.x, k_centre.y);
  up(4);
  EXPECT_EQ(clicks, 0);
}

TEST_F(Taps, EachFingerClicksWhatItBeganOn) {
  int left = 0, right = 0;
  GameObject& root = canvas();
  button(root, "Left", {.size = {200, 200}, .offset = {-300, 0}}, left);
  button(root, "Right", {.size = {200, 200}, .offset = {300, 0}}, right);
  down(1, {120, 480});
  down(2, {420, 480});
  up(2);
  EXPECT_EQ(right, 1);
  EXPECT_EQ(left, 0);
  up(1);
  EXPECT_EQ(left, 1);
}

TEST_F(Taps, TheClickSoundPlaysBeforeTheOperation) {
  std::string order;
  GameObject& object = rect(canvas(), "Button", {.size = {300, 300}});
  object.add<Button>(ButtonDesc{.operation = "SettinButton", .on_click = [&] { order += "operation;"; }});
  ui.set_click_sound([&] { order += "sound;"; });
  tap(k_centre);
  EXPECT_EQ(order, "sound;operation;");
}

TEST_F(Taps, FindButtonTakesTheOperationAloneOrQualifiedAndItsCentreClicksIt) {
  int locked = 0, open = 0;
  GameObject& root = canvas();
  button(root, "Locked", {.size = {200, 200}, .offset = {-300, 0}}, locked, false);
  Button& target = button(root, "Open", {.size = {200, 200}, .offset = {300, 0}}, open);
  frame();
  for (const char* op : {"Start_Button", "StartCanvasButtonScript.Start_Button"}) {
    auto found = ui.find_button(op);
    ASSERT_TRUE(found) << op;
    EXPECT_EQ(found->button, &target);
    EXPECT_EQ(found->center, glm::vec2(420, 480));
  }
  for (const char* op :
       {"Start_Button2", "Other.Start_Button", "StartCanvasButtonScript.", "StartCanvasButtonScript"})
    EXPECT_FALSE(ui.find_button(op)) << op;

  // As the automation's `press` does it: down and up injected together, then frames run.
  const glm::vec2 centre = ui.find_button("Start_Button")->center;
  input.inject_touch_down(7, centre.x, centre.y);
  input.inject_touch_up(7);
  frame();
  frame();
  EXPECT_EQ(open, 1);
  EXPECT_EQ(locked, 0);
}

TEST_F(Taps, TheShowcasePanelsInteractableButtonLogsItsPressAndTheOtherCannotBePressed) {
  build_demo_panel(world);
  frame();
  take_log_lines();
  EXPECT_FALSE(ui.find_button("Demo_Locked"));
  auto play = ui.find_button("DemoPanel.Demo_Play");
  ASSERT_TRUE(play);
  tap(play->center);
  EXPECT_EQ(take_log_lines(), std::vector<std::string>{"demo: Demo_Play pressed"});
}

using DrawnTaps = DrawnUiFixture;

TEST_F(DrawnTaps, AButtonSquashesWhileHeldAndSpringsBack) {
  int clicks = 0;
  Button& b = button(canvas(), "Button", {.size = {300, 300}}, clicks);
  auto& rt = *b.game_object().get<RectTransform>();
  frame();
  const glm::vec4 rest = rt.screen_rect();
  ASSERT_EQ(ui.draw_list().quads.size(), 1u);
  EXPECT_EQ(ui.draw_list().quads[0].rect, rest);

  down(0, k_centre);
  for (int i = 0; i < 5; ++i) frame();
  const glm::vec4 held = ui.draw_list().quads.at(0).rect;
  EXPECT_GT(held.z, rest.z);
  EXPECT_LT(held.w, rest.w);
  // Hit-testing keeps the resting rectangle, so a tap near the edge still lands.
  EXPECT_EQ(rt.screen_rect(), rest);

  up(0);
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(ui.draw_list().quads.at(0).rect, rest);
  EXPECT_EQ(clicks, 1);
}

TEST_F(DrawnTaps, AQuickTapStillSquashesAllTheWayIn) {
  int clicks = 0;
  Button& b = button(canvas(), "Button", {.size = {300, 300}}, clicks);
  frame();
  const float rest = b.game_object().get<RectTransform>()->screen_rect().z;
  down(0, k_centre);
  frame();
  up(0);
  float widest = 0.0f;
  for (int i = 0; i < 30; ++i) {
    frame();
    widest = std::max(widest, ui.draw_list().quads.at(0).rect.z);
  }
  EXPECT_NEAR(widest, rest * 1.07f, 0.5f) << "the full squash, though the finger left at once";
  EXPECT_EQ(ui.draw_list().quads.at(0).rect.z, rest);
  EXPECT_EQ(clicks, 1);
}

TEST_F(DrawnTaps, ANonInteractableButtonAndItsChildrenAreDimmed) {
  int clicks = 0;
  Button& b = button(canvas(), "Button", {.size = {300, 300}}, clicks, false);
  rect(b.game_object(), "Icon", {.size = {100, 100}}).add<Image>();
  frame();
  for (const UiQuad& quad : ui.draw_list().quads) EXPECT_LT(quad.color.r, 0.9f);
  b.interactable = true;
  frame();
  for (const UiQuad& quad : ui.draw_list().quads) EXPECT_EQ(quad.color, glm::vec4(1.0f));
}

constexpr glm::vec4 k_panel_colour{0.2f, 0.6f, 0.4f, 0.8f};
constexpr glm::vec4 k_over_colour{0.9f, 0.1f, 0.1f, 1.0f};

// Where the quads of that colour (alpha aside) stand in the draw list.
std::vector<size_t> quads_of(const UiDrawList& list, glm::vec4 colour) {
  std::vector<size_t> at;
  for (size_t i = 0; i < list.quads.size(); ++i)
    if (glm::vec3(list.quads[i].color) == glm::vec3(colour)) at.push_back(i);
  return at;
}

// A panel that closes itself from its own centred button, over a bigger button, with a small picture
// after it in the same canvas; the panel is either part of that canvas or a canvas of its own above it.
class Afterimage : public DrawnUiFixture, public ::testing::WithParamInterface<bool> {
 protected:
  Afterimage() {
    GameObject& root = canvas();
    button(root, "Behind", {.size = {600, 600}}, behind);
    panel = &rect(root, "Panel", {.size = {500, 500}});
    if (own_canvas()) panel->add<Canvas>(CanvasDesc{.sort_order = 5});
    panel->add<Image>(ImageDesc{.color = k_panel_colour});
    panel->add<CloseFade>(CloseFadeDesc{.seconds = 0.2f});
    button(*panel, "Close", {.size = {200, 200}}, closes).on_click = [this] {
      ++closes;
      panel->set_active(false);
    };
    rect(root, "Over", {.size = {50, 50}, .offset = {0, -400}})
        .add<Image>(ImageDesc{.color = k_over_colour, .raycast_target = false});
  }
  bool own_canvas() const { return GetParam(); }
  float panel_alpha() const {
    const auto at = quads_of(ui.draw_list(), k_panel_colour);
    return at.empty() ? 0.0f : ui.draw_list().quads[at[0]].color.a;
  }

  GameObject* panel = nullptr;
  int behind = 0;
  int closes = 0;
};

// Closed, the panel is gone at once for the rules and for taps; only its look stays, fainter each frame,
// where the panel drew (under the later picture of its canvas, or over it as a canvas of its own), until
// its time is up.
TEST_P(Afterimage, AClosedPanelTakesNoTapAtOnceWhileItsLookFadesInItsPlace) {
  frame();
  tap(k_centre);
  EXPECT_FALSE(panel->active_in_hierarchy());
  EXPECT_EQ(world.find("Panel"), nullptr);

  down(0, k_centre);
  const auto panel_at = quads_of(ui.draw_list(), k_panel_colour);
  const auto over_at = quads_of(ui.draw_list(), k_over_colour);
  ASSERT_EQ(panel_at.size(), 1u);
  ASSERT_EQ(over_at.size(), 1u);
  EXPECT_EQ(panel_at[0] > over_at[0], own_canvas());
  float last = panel_alpha();
  EXPECT_LT(last, k_panel_colour.a);
  EXPECT_GT(last, 0.0f);
  up(0);
  EXPECT_EQ(behind, 1) << "the tap after the close reaches the button behind";
  EXPECT_EQ(closes, 1);

  // 2/60 s after the close so far; 0.158 s after two more steps, 0.221 s after three.
  for (int i = 0; i < 2; ++i) {
    world.frame(0.0625);
    EXPECT_LT(panel_alpha(), last);
    EXPECT_GT(panel_alpha(), 0.0f);
    last = panel_alpha();
  }
  world.frame(0.0625);
  EXPECT_TRUE(quads_of(ui.draw_list(), k_panel_colour).empty());
  EXPECT_EQ(ui.draw_list().quads.size(), 2u) << "the button behind and the picture";
}

INSTANTIATE_TEST_SUITE_P(InsideItsCanvasOrACanvasOfItsOwn, Afterimage, ::testing::Bool());

// Opened again while its afterimage fades, the panel shows once: live, at its own full colour.
TEST_P(Afterimage, APanelOpenedAgainWhileItFadesShowsOnlyItself) {
  frame();
  panel->set_active(false);
  frame();
  ASSERT_EQ(quads_of(ui.draw_list(), k_panel_colour).size(), 1u);
  ASSERT_LT(panel_alpha(), k_panel_colour.a);
  panel->set_active(true);
  frame();
  EXPECT_EQ(quads_of(ui.draw_list(), k_panel_colour).size(), 1u);
  EXPECT_EQ(panel_alpha(), k_panel_colour.a);
}

}  // namespace
}  // namespace sky::test

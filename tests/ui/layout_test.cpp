// Layout of anchored rectangles on canvases at the window shapes the game must serve.
#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"

namespace sky::test {
namespace {

struct WindowCase {
  const char* name;
  glm::ivec2 size;
  float expected_scale;  // window pixels per reference pixel
};

class LayoutAtWindowSize : public UiFixture, public ::testing::WithParamInterface<WindowCase> {};

// Phones (9:16 to 9:21) follow the width; a 3:4 tablet is held by its height so nothing falls off screen.
INSTANTIATE_TEST_SUITE_P(Windows, LayoutAtWindowSize,
                         ::testing::Values(WindowCase{"phone_540x960", {540, 960}, 0.5f},
                                           WindowCase{"phone_1080x1920", {1080, 1920}, 1.0f},
                                           WindowCase{"tall_1080x2520", {1080, 2520}, 1.0f},
                                           WindowCase{"tall_720x1600", {720, 1600}, 720.0f / 1080.0f},
                                           WindowCase{"tablet_1536x2048", {1536, 2048}, 2048.0f / 1920.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

// Checks that offsets and sizes are given in reference pixels and reach the window multiplied by
// one scale on both axes. On the 1536 x 2048 tablet an offset of 30 becomes 32 window pixels.
TEST_P(LayoutAtWindowSize, CornersStayInTheirCornersAndACentredPanelStaysCentred) {
  const WindowCase c = GetParam();
  ui.set_window_size(c.size.x, c.size.y);
  GameObject& root = canvas();
  auto& top_left = *rect(root, "TopLeft",
                         {.anchor_min = {0, 0},
                          .anchor_max = {0, 0},
                          .pivot = {0, 0},
                          .size = {200, 100},
                          .offset = {30, 40}})
                        .get<RectTransform>();
  // With anchor and pivot both at the far corner, the negative offset is the gap between the
  // panel's bottom right corner and the window's, whatever the panel's size.
  auto& bottom_right = *rect(root, "BottomRight",
                             {.anchor_min = {1, 1},
                              .anchor_max = {1, 1},
                              .pivot = {1, 1},
                              .size = {200, 100},
                              .offset = {-30, -40}})
                            .get<RectTransform>();
  // Only the size is given, so this also pins the default anchors and pivot: centred on the
  // parent.
  auto& centred = *rect(root, "Panel", {.size = {800, 600}}).get<RectTransform>();
  frame();

  const float s = c.expected_scale;
  const glm::vec2 window(c.size);
  EXPECT_NEAR(top_left.screen_rect().x, 30 * s, 1e-3);
  EXPECT_NEAR(top_left.screen_rect().y, 40 * s, 1e-3);
  EXPECT_NEAR(top_left.screen_rect().z, 200 * s, 1e-3);
  // A screen rectangle holds x, y, width and height, with y growing downwards, so the right edge
  // is x + z and the bottom edge y + w.
  EXPECT_NEAR(bottom_right.screen_rect().x + bottom_right.screen_rect().z, window.x - 30 * s, 1e-3);
  EXPECT_NEAR(bottom_right.screen_rect().y + bottom_right.screen_rect().w, window.y - 40 * s, 1e-3);
  EXPECT_NEAR(centred.screen_center().x, window.x / 2, 1e-3);
  EXPECT_NEAR(centred.screen_center().y, window.y / 2, 1e-3);
  EXPECT_NEAR(centred.screen_rect().z, 800 * s, 1e-3);
  EXPECT_NEAR(centred.screen_rect().w, 600 * s, 1e-3);
}

TEST_F(UiFixture, StretchedChildrenFollowTheirParentAndItsScale) {
  GameObject& root = canvas();
  GameObject& panel = rect(root, "Panel", {.size = {800, 600}, .offset = {100, 0}});
  // With anchors spanning the parent, size is added to the parent's size: 800 - 40 by 600 - 40 is
  // 760 x 560, or 380 x 280 at half scale, which leaves 10 window pixels on each side.
  auto& inset = *rect(panel, "Inset", {.anchor_min = {0, 0}, .anchor_max = {1, 1}, .size = {-40, -40}})
                     .get<RectTransform>();
  auto& corner = *rect(panel, "Corner",
                       {.anchor_min = {1, 0}, .anchor_max = {1, 0}, .pivot = {1, 0}, .size = {100, 100}})
                      .get<RectTransform>();
  frame();
  // 540 x 960: half scale; the panel spans x 120..520 and y 330..630.
  EXPECT_EQ(inset.screen_rect(), glm::vec4(130, 340, 380, 280));
  EXPECT_EQ(corner.screen_rect(), glm::vec4(470, 330, 50, 50));

  // Scaling the panel about its centre carries both children with it.
  panel.get<RectTransform>()->scale = glm::vec2(0.5f);
  frame();
  // The panel now spans x 220..420 and y 405..555 about the same centre (320, 480). The inset's
  // margin halves with it, from 10 to 5 pixels, and the corner child stays on the panel's top
  // right corner at half its size.
  EXPECT_EQ(inset.screen_rect(), glm::vec4(225, 410, 190, 140));
  EXPECT_EQ(corner.screen_rect(), glm::vec4(395, 405, 25, 25));
}

// Quads in the draw list, named by their red channel so their order can be read.
std::vector<int> reds(const UiDrawList& list) {
  std::vector<int> out;
  // Rounding, not truncating, keeps a tenth that a float holds slightly low from reading as the
  // digit below.
  for (const UiQuad& quad : list.quads) out.push_back(static_cast<int>(std::lround(quad.color.r * 10)));
  return out;
}

class DrawOrder : public DrawnUiFixture {
 protected:
  // Each call adds one quad whose red, in tenths, is its name in the list that reds() returns.
  void panel(GameObject& parent, float red) {
    rect(parent, "Panel", {.size = {100, 100}}).add<Image>(ImageDesc{.color = {red, 0, 0, 1}});
  }
};

// The overlay is created first and the nested canvas in the middle of the base's children, so
// creation order alone cannot give the expected list.
TEST_F(DrawOrder, SortOrderThenHierarchyOrderAndParentsBeforeChildren) {
  GameObject& overlay = canvas("Overlay", 10);
  panel(overlay, 0.9f);
  GameObject& base = canvas("Base", 0);
  panel(base, 0.1f);
  GameObject& nested = rect(base, "Nested", fill_parent());
  nested.add<Canvas>(CanvasDesc{.sort_order = 20});  // a fade inside the base draws over everything
  panel(nested, 0.7f);
  panel(base, 0.2f);
  GameObject& parent = rect(base, "Parent", {.size = {300, 300}});
  parent.add<Image>(ImageDesc{.color = {0.3f, 0, 0, 1}});
  panel(parent, 0.4f);
  frame();
  // The base canvas (order 0) draws 1, 2, then the parent 3 before its child 4; the overlay (10)
  // follows with 9, and the nested canvas (20) comes last with 7, although it sits between 1 and 2
  // in the hierarchy.
  EXPECT_EQ(reds(ui.draw_list()), (std::vector<int>{1, 2, 3, 4, 9, 7}));

  // An inactive subtree and a fully transparent group draw nothing.
  parent.set_active(false);
  nested.add<CanvasGroup>(CanvasGroupDesc{.alpha = 0.0f});
  frame();
  // The inactive parent takes 3 and its child 4 away, and the group's zero alpha takes 7.
  EXPECT_EQ(reds(ui.draw_list()), (std::vector<int>{1, 2, 9}));
}

TEST_F(DrawOrder, HeadlessLaysOutButDrawsNothing) {
  // A second Ui on the same world, so one frame runs both over the same objects and their draw
  // lists can be compared.
  Ui headless({.window_size = {540, 960}, .headless = true});
  world.add_system(headless);
  auto& rt = *rect(canvas(), "Panel", {.size = {100, 100}}).get<RectTransform>();
  // Without an image the drawing Ui would have no quad either, and the two lists would not differ.
  rt.game_object().add<Image>();
  frame();
  EXPECT_TRUE(headless.draw_list().quads.empty());
  EXPECT_FALSE(ui.draw_list().quads.empty());
  EXPECT_EQ(rt.screen_rect(), glm::vec4(245, 455, 50, 50));
}

}  // namespace
}  // namespace sky::test

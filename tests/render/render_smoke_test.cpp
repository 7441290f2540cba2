// Renders the showcase under the offscreen video driver and checks the picture: not blank, the sky where
// sky should be, a ball where the camera puts it, UI quads drawn over everything.
#include <gtest/gtest.h>
#include <stb_image.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/cloud_puff.h"
#include "platform/render/demo_scene.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"
#include "platform/ui/draw_list.h"

namespace sky {
namespace {

struct Image {
  int width = 0, height = 0;
  std::unique_ptr<unsigned char, void (*)(void*)> pixels{nullptr, stbi_image_free};
  glm::ivec3 at(int x, int y) const {
    const unsigned char* p = pixels.get() + (static_cast<size_t>(y) * width + x) * 3;
    return {p[0], p[1], p[2]};
  }
};

Image load_png(const std::filesystem::path& path) {
  Image image;
  int channels = 0;
  image.pixels.reset(stbi_load(path.c_str(), &image.width, &image.height, &channels, 3));
  return image;
}

glm::ivec3 to_bytes(const glm::vec3& c) {
  return glm::ivec3(glm::round(c * 255.0f));
}

std::string str(glm::ivec3 c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

int distance(glm::ivec3 a, glm::ivec3 b) {
  const glm::ivec3 d = glm::abs(a - b);
  return std::max({d.x, d.y, d.z});
}

class RenderSmoke : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Tests never need a display: the offscreen driver renders through EGL.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
      static std::string runtime = (std::filesystem::temp_directory_path() / "skyduo-render-XXXXXX").string();
      if (mkdtemp(runtime.data())) setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
  }

  void SetUp() override {
    std::string error;
    window_ = Window::open({.width = 540, .height = 960, .vsync = false}, error);
    ASSERT_TRUE(window_) << error;
    renderer_ = Renderer::create(*window_, {}, error);
    ASSERT_TRUE(renderer_) << error;
    world_.services().renderer = renderer_.get();
    world_.add_system(*renderer_);
    directory_ = std::filesystem::temp_directory_path() /
                 ("skyduo-render-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  Image shoot(const std::string& name) {
    std::string error;
    const std::filesystem::path path = directory_ / name;
    EXPECT_TRUE(renderer_->screenshot(path, error)) << error;
    return load_png(path);
  }

  World world_;
  std::unique_ptr<Window> window_;
  std::unique_ptr<Renderer> renderer_;
  std::filesystem::path directory_;
};

TEST_F(RenderSmoke, ShowcaseShowsSkyAndBallWhereTheCameraPutsThem) {
  build_demo_scene(world_);
  // A plain skin, so the probe at the ball's centre has one known colour.
  MeshRenderer* ball = world_.find(k_demo_left_ball)->get<MeshRenderer>();
  Material plain = ball->material();
  plain.pattern = SkinPattern::none;
  ball->set_material(plain);
  for (int i = 0; i < 30; ++i) world_.frame(1.0 / 60.0);

  const Image image = shoot("showcase.png");
  ASSERT_EQ(image.width, 540);
  ASSERT_EQ(image.height, 960);

  std::set<int> colours;
  for (int y = 0; y < image.height; y += 8)
    for (int x = 0; x < image.width; x += 8) {
      const glm::ivec3 c = image.at(x, y);
      colours.insert((c.r >> 3) << 10 | (c.g >> 3) << 5 | (c.b >> 3));
    }
  EXPECT_GT(colours.size(), 200u) << "the frame is nearly flat";

  // The camera looks 30 degrees down with a 60 degree view, so the top edge looks at the horizon, where
  // the sky is the haze colour.
  const Camera* camera = world_.find(k_demo_camera)->get<Camera>();
  const glm::ivec3 haze = to_bytes(camera->settings().fog_color);
  EXPECT_LE(distance(image.at(4, 2), haze), 14) << str(image.at(4, 2));
  EXPECT_LE(distance(image.at(535, 2), haze), 14) << str(image.at(535, 2));

  const glm::vec3 on_screen = camera->world_to_screen(world_.find(k_demo_left_ball)->position(),
                                                      glm::vec2(image.width, image.height));
  ASSERT_GT(on_screen.z, 0.0f);
  const glm::ivec3 probe = image.at(static_cast<int>(on_screen.x), static_cast<int>(on_screen.y));
  // Lit from behind the camera, the ball's middle is its own colour, a little brighter or darker.
  EXPECT_LE(distance(probe, to_bytes(k_demo_left_color)), 45) << str(probe);
  EXPECT_GT(probe.r, probe.g + 80);
  // The left ball is on the left half of the screen: +x is to the right.
  EXPECT_LT(on_screen.x, image.width / 2);
}

TEST_F(RenderSmoke, AScaledSceneKeepsItsPictureWhileTheUiStaysSharp) {
  build_demo_scene(world_);
  UiDrawList list;
  list.quads.push_back({.rect = {101, 601, 137, 139}, .color = {1, 1, 1, 1}});  // edges off the half grid
  renderer_->set_ui_draw_list(&list);
  for (int i = 0; i < 5; ++i) world_.frame(1.0 / 60.0);
  const Image full = shoot("full.png");
  renderer_->set_scene_scale(0.5f);
  EXPECT_EQ(renderer_->scene_scale(), 0.5f);
  world_.frame(1.0 / 60.0);
  const Image half = shoot("half.png");
  ASSERT_EQ(half.width, 540);
  ASSERT_EQ(half.height, 960);

  // The scene is where it was, only softer: every probe away from an edge keeps its colour.
  const Camera* camera = world_.find(k_demo_camera)->get<Camera>();
  const glm::vec3 ball =
      camera->world_to_screen(world_.find(k_demo_left_ball)->position(), glm::vec2(540, 960));
  for (const auto& [x, y] :
       {std::pair{4, 2}, std::pair{535, 2}, std::pair{static_cast<int>(ball.x), static_cast<int>(ball.y)}})
    EXPECT_LE(distance(half.at(x, y), full.at(x, y)), 24) << x << ", " << y << ": " << str(half.at(x, y));
  // The UI quad's edges fall on the window's own pixels: white to its last pixel, scene just beyond.
  for (const auto& [x, y] : {std::pair{101, 601}, std::pair{237, 739}})
    EXPECT_EQ(half.at(x, y), glm::ivec3(255, 255, 255)) << x << ", " << y;
  for (const auto& [x, y] : {std::pair{100, 650}, std::pair{238, 650}})
    EXPECT_GT(distance(half.at(x, y), glm::ivec3(255, 255, 255)), 60) << x << ", " << y;
}

TEST_F(RenderSmoke, UiQuadsDrawOverTheSceneInOrderAndBlend) {
  build_demo_scene(world_);
  // A 2 x 1 texture, red then blue, premultiplied like the UI's own.
  UiTexture texture{
      .id = 42, .version = 1, .width = 2, .height = 1, .rgba = {255, 0, 0, 255, 0, 0, 255, 255}};
  UiDrawList list;
  list.quads.push_back({.rect = {20, 300, 100, 100}, .color = {0, 1, 0, 1}});
  list.quads.push_back({.rect = {70, 300, 50, 100}, .color = {1, 1, 1, 0.5f}});  // half white over green
  list.quads.push_back({.rect = {300, 300, 200, 40}, .color = {1, 1, 1, 1}, .texture = &texture});
  // One colour in every texel (a panel's middle): half-covering red, premultiplied, over the green.
  const UiTexture flat{.id = 43, .version = 1, .width = 2, .height = 2, .rgba = std::vector<uint8_t>(16, 0)};
  UiTexture half_red = flat;
  for (size_t i = 0; i < 16; i += 4) half_red.rgba[i] = half_red.rgba[i + 3] = 128;
  list.quads.push_back({.rect = {20, 380, 40, 20}, .color = {1, 1, 1, 1}, .texture = &half_red});
  renderer_->set_ui_draw_list(&list);
  world_.frame(1.0 / 60.0);

  Image image = shoot("ui.png");
  EXPECT_LE(distance(image.at(40, 350), {0, 255, 0}), 1) << str(image.at(40, 350));
  EXPECT_LE(distance(image.at(100, 350), {128, 255, 128}), 2) << str(image.at(100, 350));
  EXPECT_LE(distance(image.at(310, 320), {255, 0, 0}), 2) << str(image.at(310, 320));
  EXPECT_LE(distance(image.at(490, 320), {0, 0, 255}), 2) << str(image.at(490, 320));
  EXPECT_LE(distance(image.at(30, 390), {128, 127, 0}), 2) << str(image.at(30, 390));

  // New pixels under the same id show once the version moves on.
  texture.rgba = {0, 255, 0, 255, 0, 255, 0, 255};
  texture.version = 2;
  world_.frame(1.0 / 60.0);
  image = shoot("ui2.png");
  EXPECT_LE(distance(image.at(310, 320), {0, 255, 0}), 2) << str(image.at(310, 320));
}

TEST_F(RenderSmoke, ACloudPuffIsItsColourAtTheMiddleAndFadesIntoTheSkyAtItsRim) {
  // Looking straight down at a red patch 20 wide, 40 below, over a sky without fog or clouds.
  GameObject& eye = world_.create({.name = "Eye",
                                   .position = {0, 40, 0},
                                   .rotation = glm::angleAxis(glm::radians(90.0f), glm::vec3(1, 0, 0))});
  eye.add<Camera>(CameraSettings{.fog_start = 500.0f, .fog_end = 600.0f, .clouds = false});
  world_.create({.name = "Puff", .scale = {20, 1, 20}})
      .add<CloudPuff>(CloudPuffSettings{.color = {1, 0, 0}, .alpha = 1.0f});
  world_.frame(1.0 / 60.0);
  const Image image = shoot("puff.png");
  const Camera* camera = eye.get<Camera>();
  const glm::vec2 size(image.width, image.height);
  const auto pixel = [&](glm::vec3 world_point) {
    const glm::vec3 p = camera->world_to_screen(world_point, size);
    return image.at(static_cast<int>(p.x), static_cast<int>(p.y));
  };
  EXPECT_GT(pixel({0, 0, 0}).r, 200) << str(pixel({0, 0, 0}));
  EXPECT_LT(pixel({0, 0, 0}).b, 40) << str(pixel({0, 0, 0}));
  // Most of the way out the sky shows through; past the rim it is all sky.
  const glm::ivec3 near_rim = pixel({8.5f, 0, 0}), outside = pixel({11.0f, 0, 0});
  EXPECT_GT(near_rim.b, pixel({0, 0, 0}).b + 40) << str(near_rim);
  EXPECT_LT(near_rim.r - near_rim.b, pixel({0, 0, 0}).r - pixel({0, 0, 0}).b) << str(near_rim);
  EXPECT_GT(outside.b, outside.r) << str(outside);
}

TEST_F(RenderSmoke, WithoutACameraOnlyTheUiIsDrawn) {
  UiDrawList list;
  list.quads.push_back({.rect = {0, 0, 540, 480}, .color = {1, 1, 1, 1}});
  renderer_->set_ui_draw_list(&list);
  world_.frame(1.0 / 60.0);
  const Image image = shoot("plain.png");
  EXPECT_EQ(image.at(10, 10), glm::ivec3(255, 255, 255));
  const glm::ivec3 below = image.at(10, 900);
  EXPECT_LT(below.r + below.g + below.b, 150) << str(below);
}

TEST_F(RenderSmoke, ScreenshotIntoAMissingFolderFailsWithAMessageAndLeavesNothing) {
  build_demo_scene(world_);
  world_.frame(1.0 / 60.0);
  std::string error;
  const std::filesystem::path path = directory_ / "missing" / "shot.png";
  EXPECT_FALSE(renderer_->screenshot(path, error));
  EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(directory_ / "missing"));
}

TEST_F(RenderSmoke, AFrameStaysWithinItsDrawCallBudget) {
  build_demo_scene(world_);
  for (int i = 0; i < 30; ++i) world_.frame(1.0 / 60.0);
  // Culling and the fog's end keep the long track from costing a draw per slab.
  EXPECT_LT(renderer_->draw_calls(), 40u);
  EXPECT_GT(renderer_->draw_calls(), 5u);
}

}  // namespace
}  // namespace sky

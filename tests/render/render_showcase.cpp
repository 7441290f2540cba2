// Runs the renderer's showcase in a window (or offscreen) for a number of frames at a fixed step, then
// optionally writes a screenshot and prints the frame-time figures.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "engine/world.h"
#include "platform/render/camera.h"
#include "platform/render/demo_scene.h"
#include "platform/render/renderer.h"
#include "platform/render/window.h"

// Exits with 2 for a bad command line, 1 when the window, renderer or screenshot fails, and 0
// otherwise.
int main(int argc, char** argv) {
  int frames = 600, width = 540, height = 960;
  bool stats = false;
  sky::Multisample multisample = sky::Multisample::automatic;
  std::string shot;
  sky::SkyLook look = sky::SkyLook::day;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // A flag that needs a value matches only if another argument follows; given last, it falls
    // through to the usage message. The ++i steps over the value so that it isn't read as a flag.
    if (arg == "--frames" && i + 1 < argc) {
      frames = std::atoi(argv[++i]);
    } else if (arg == "--window" && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &width, &height) != 2) {
        std::cerr << "--window expects WxH\n";
        return 2;
      }
    } else if (arg == "--screenshot" && i + 1 < argc) {
      shot = argv[++i];
    } else if (arg == "--msaa" && i + 1 < argc) {
      const std::string mode = argv[++i];
      multisample = mode == "on"    ? sky::Multisample::on
                    : mode == "off" ? sky::Multisample::off
                                    : sky::Multisample::automatic;
    } else if (arg == "--sky" && i + 1 < argc) {
      const std::string name = argv[++i];
      look = name == "dusk"      ? sky::SkyLook::dusk
             : name == "evening" ? sky::SkyLook::evening
                                 : sky::SkyLook::day;
    } else if (arg == "--stats") {
      stats = true;
    } else {
      std::cerr << "usage: render_showcase [--frames N] [--window WxH] [--screenshot FILE] [--stats] [--msaa "
                   "on|off|auto]\n";
      return 2;
    }
  }
  std::string error;
  // Measuring turns vsync off, as frame times would otherwise follow the display's refresh rate
  // and not the cost of the work.
  auto window = sky::Window::open(
      {.width = width, .height = height, .vsync = !stats, .multisample = multisample}, error);
  if (!window) {
    std::cerr << error << "\n";
    return 1;
  }
  auto renderer = sky::Renderer::create(*window, {.stats = stats}, error);
  if (!renderer) {
    std::cerr << error << "\n";
    return 1;
  }
  sky::World world;
  // The world gets a plain pointer and owns nothing. Being declared last, it is destroyed first,
  // then the renderer, then the window it was created on.
  world.services().renderer = renderer.get();
  world.add_system(*renderer);
  sky::build_demo_scene(world);
  // Has to follow build_demo_scene, which puts the camera in the world.
  world.find(sky::k_demo_camera)->get<sky::Camera>()->set_settings(sky::sky_look(look));
  // The step is fixed whatever the real speed, so 600 frames always show 10 s of the scene.
  for (int i = 0; i < frames; ++i) world.frame(1.0 / 60.0);
  if (!shot.empty() && !renderer->screenshot(shot, error)) {
    std::cerr << error << "\n";
    return 1;
  }
  std::cout << "draw calls per frame: " << renderer->draw_calls() << "\n";
  // The pointer may be null, in which case no figures are printed.
  if (const sky::FrameStats* s = renderer->frame_stats()) s->print(std::cout);
  return 0;
}

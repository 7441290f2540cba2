#pragma once
// A small world with the real input service (taps injected through SDL's event queue) and the UI system and
// helpers to build canvases and widgets in it.
#include <gtest/gtest.h>

#include <string>

#include "engine/world.h"
#include "platform/input/input.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/ui.h"

namespace sky::test {

class UiFixture : public ::testing::Test {
 protected:
  explicit UiFixture(UiDesc desc = {.window_size = {540, 960}, .headless = true}) : ui(desc) {
    world.services().input = &input;
    world.services().ui = &ui;
    world.add_system(input);
    world.add_system(ui);
  }

  GameObject& canvas(std::string name = "Canvas", int sort_order = 0) {
    GameObject& object = world.create({.name = std::move(name)});
    object.add<Canvas>(CanvasDesc{.sort_order = sort_order});
    return object;
  }

  GameObject& rect(GameObject& parent, std::string name, RectDesc desc) {
    GameObject& object = world.create({.name = std::move(name), .parent = &parent});
    object.add<RectTransform>(desc);
    return object;
  }

  // A centred button of that size whose clicks count into `clicks`.
  Button& button(GameObject& parent, std::string name, RectDesc desc, int& clicks, bool interactable = true) {
    GameObject& object = rect(parent, std::move(name), desc);
    object.add<Image>();
    return object.add<Button>(ButtonDesc{.interactable = interactable,
                                         .operation = "Start_Button",
                                         .class_name = "StartCanvasButtonScript",
                                         .on_click = [&clicks] { ++clicks; }});
  }

  void frame() { world.frame(1.0 / 60.0); }

  void down(int finger, glm::vec2 point) {
    input.inject_touch_down(finger, point.x, point.y);
    frame();
  }
  void up(int finger) {
    input.inject_touch_up(finger);
    frame();
  }
  // A finger down on one frame and up on the next, at the same point.
  void tap(glm::vec2 point) {
    down(0, point);
    up(0);
  }

  Input input;
  Ui ui;
  World world;
};

// The same with drawing on, for tests that read the draw list (no GL: the list is plain data).
class DrawnUiFixture : public UiFixture {
 protected:
  DrawnUiFixture() : UiFixture({.window_size = {540, 960}, .headless = false}) {}
};

}  // namespace sky::test

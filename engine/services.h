#pragma once
// The outside services the game reaches through the world. Each pointer is set by the application (or by
// a test with a double) and may be null where a run does not have the service (no renderer headless).
namespace sky {

class PrefStore;
class Input;
class Audio;
class Device;
class AdNetwork;
class Physics;
class Renderer;
class Ui;

struct Services {
  PrefStore* prefs = nullptr;
  Input* input = nullptr;
  Audio* audio = nullptr;
  Device* device = nullptr;
  AdNetwork* ads = nullptr;
  Physics* physics = nullptr;
  Renderer* renderer = nullptr;
  Ui* ui = nullptr;
};

}  // namespace sky

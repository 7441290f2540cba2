#pragma once
// Build index to scene. Index 0 is the boot scene, 1 to 60 the levels. A scene is either a plain builder
// or a loader that first reads what the scene needs (a level file) and either hands back the builder or
// says why the scene cannot be built; the world asks before it unloads anything, so a refused scene
// leaves the current one in place.
#include <functional>
#include <map>
#include <string>

namespace sky {

class World;

using SceneBuilder = std::function<void(World&)>;
// Returns the builder, or an empty one with `error` set.
using SceneLoader = std::function<SceneBuilder(std::string& error)>;

class SceneRegistry final {
 public:
  void add(int index, SceneBuilder builder) {
    loaders_[index] = [builder = std::move(builder)](std::string&) { return builder; };
  }
  void add_loader(int index, SceneLoader loader) { loaders_[index] = std::move(loader); }
  bool contains(int index) const { return loaders_.contains(index); }
  const SceneLoader* find(int index) const {
    auto it = loaders_.find(index);
    return it == loaders_.end() ? nullptr : &it->second;
  }

 private:
  std::map<int, SceneLoader> loaders_;
};

}  // namespace sky

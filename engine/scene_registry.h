#pragma once
// Build index to scene builder. Index 0 is the boot scene, 1 to 60 the levels. A builder creates the
// scene's objects in the world; the world wakes them once the builder returns.
#include <functional>
#include <map>

namespace sky {

class World;

using SceneBuilder = std::function<void(World&)>;

class SceneRegistry final {
 public:
  void add(int index, SceneBuilder builder) { builders_[index] = std::move(builder); }
  bool contains(int index) const { return builders_.contains(index); }
  const SceneBuilder* find(int index) const {
    auto it = builders_.find(index);
    return it == builders_.end() ? nullptr : &it->second;
  }

 private:
  std::map<int, SceneBuilder> builders_;
};

}  // namespace sky

#pragma once
// Draws one generated mesh at its object's transform with a `Material`. Meshes are unit sized (box and
// rounded box 1 x 1 x 1, sphere and cylinder 1 across, cylinder 1 tall along y, gem 1 across); the
// object's scale sizes them. A rounded box keeps `corner_radius` in world units whatever its scale, so a
// long track slab has the same soft edge as a short one.
// It does not load model files. A ball sets `casts_blob_shadow` to get a soft shadow on the track below.
#include "engine/component.h"
#include "platform/render/material.h"

namespace sky {

enum class MeshKind { sphere, box, rounded_box, cylinder, gem };
inline constexpr int k_mesh_kind_count = 5;

struct MeshRendererSettings {
  MeshKind mesh = MeshKind::box;
  Material material;
  float corner_radius = 0.15f;     // rounded box only
  bool casts_blob_shadow = false;  // a soft dark disc on the surface right below
  bool receives_blob_shadow = true;
};

class MeshRenderer final : public ComponentOf<MeshRenderer> {
 public:
  explicit MeshRenderer(MeshRendererSettings settings = {}) : settings_(settings) {}

  MeshKind mesh() const { return settings_.mesh; }
  void set_mesh(MeshKind mesh) { settings_.mesh = mesh; }
  const Material& material() const { return settings_.material; }
  void set_material(const Material& material) { settings_.material = material; }
  float corner_radius() const { return settings_.corner_radius; }
  bool casts_blob_shadow() const { return settings_.casts_blob_shadow; }
  bool receives_blob_shadow() const { return settings_.receives_blob_shadow; }

 private:
  MeshRendererSettings settings_;
};

}  // namespace sky

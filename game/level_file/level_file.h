#pragma once
// The level file: levels/level_NN.json read and validated into a plain `LevelData` (format 1, described
// field by field in levels/README.md). A level scene is built from `LevelData`; this module makes no
// world objects and touches no engine, renderer or physics.
// It never throws: a load returns the data or every fault it found, each as
// "<file>: <field path>: <what is wrong>" (for example "levels/level_07.json: obstacles[3].size.x: must be
// positive"). It does not check that a level can be won or that revives land safely: tools/levels does.
// Limits: at most 200 gems under "Points"; a file of at most 1 MiB, and a regular one (a folder, FIFO or
// device is named for what it is); the bounds of every number are in the README.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "game/state/level_rules.h"

namespace sky {

inline constexpr int k_level_format = 1;
inline constexpr int k_max_points_gems = 200;
inline constexpr size_t k_max_level_file_bytes = 1 << 20;

// A box by its centre and its full size in world units.
struct Box {
  glm::vec3 position{0.0f};
  glm::vec3 size{1.0f};
};

// A slab of track ("ground"). `size` is measured in the piece's own frame: x across, y thick, z along.
// `slope` turns the piece about the x axis, in degrees; positive climbs as z grows, that is a right-handed
// turn of -slope about +x: glm::angleAxis(glm::radians(-slope), glm::vec3(1, 0, 0)).
struct TrackPiece {
  glm::vec3 position{0.0f};
  glm::vec3 size{1.0f};
  float slope = 0.0f;
};

enum class ObstacleKind { static_block, shuttle, spinner };

// An obstacle ("e_obj"), an upright box at `position` with `size`.
// shuttle: `Circle_01_anim_Script` glides it between `from` and `to` (pos_01, pos_02) at `speed`
//   (speed_01, units per second); `position` is where it stands when the scene loads.
// spinner: `TestRotation` turns it about its own z axis (the track's direction) at a rate drawn
//   between 60 and `speed` + 1 degrees per second; `angle` is its starting turn in degrees.
struct Obstacle {
  ObstacleKind kind = ObstacleKind::static_block;
  glm::vec3 position{0.0f};
  glm::vec3 size{1.0f};
  glm::vec3 from{0.0f};
  glm::vec3 to{0.0f};
  float speed = 0.0f;
  float angle = 0.0f;
};

// A gem pickup (`JemsScript`); in a counted level every gem is a child of "Points".
struct Gem {
  glm::vec3 position{0.0f};
  bool under_points = false;
};

// nowatch: a trigger tagged "nowatch"; nowatch_collider: a trigger carrying `NOWatchadColliderScript`;
// longpath: a trigger tagged "longpath", and with an `enemy` it also carries `LongPathScript`, whose
// `enemy` is an obstacle ("e_obj") that goes out of play when a ball enters the zone.
enum class ZoneKind { nowatch, nowatch_collider, longpath };

struct Zone {
  ZoneKind kind = ZoneKind::nowatch;
  Box box;
  std::optional<Box> enemy;
};

enum class DecorShape { box, sphere, cylinder };
enum class DecorColor { environment, cloud, edge, track };
// none stands still; spin turns with `TestRotation` (`speed` as for spinners); shuttle glides with
// `Circle_01_anim_Script` between `from` and `to` at `speed`.
enum class DecorMotion { none, spin, shuttle };

// Scenery with no collider, well away from where the balls roll.
struct Decor {
  DecorShape shape = DecorShape::box;
  glm::vec3 position{0.0f};
  glm::vec3 size{1.0f};
  DecorColor color = DecorColor::environment;
  DecorMotion motion = DecorMotion::none;
  glm::vec3 from{0.0f};
  glm::vec3 to{0.0f};
  float speed = 0.0f;
};

// A ball's sideways limits (`minX`, `maxX` of its touch controller).
struct BallRange {
  float minX = 0.0f;
  float maxX = 0.0f;
};

// The scene-set numbers of the rig and the two ball controllers.
struct Tunables {
  float forwSpeed = 6.0f;  // rig, units per second along z
  float sideSpeed = 4.5f;  // keys and gamepad, units per second along x
  float speed = 0.5f;      // touch gain: ball moves dx * 1/60 s * speed for a drag of dx pixels, 540 wide
  BallRange left{-k_lane_outer, -k_lane_inner};
  BallRange right{k_lane_inner, k_lane_outer};
};

// The band's look; colours are linear 0..1 RGB.
struct BandLook {
  glm::vec3 sky_top{0.0f};
  glm::vec3 sky_bottom{0.0f};
  glm::vec3 fog{0.0f};
  float fog_start = 40.0f;  // distance from the camera where fog begins, and where it is full
  float fog_end = 140.0f;
  glm::vec3 track{0.0f};
  glm::vec3 edge{0.0f};
  glm::vec3 obstacle{0.0f};
  glm::vec3 gem{0.0f};
  glm::vec3 environment{0.0f};
  glm::vec3 cloud{0.0f};
};

// "Start_Point" and where the rig and the balls stand; the balls' centres are at `position.y`.
struct LevelStart {
  glm::vec3 position{0.0f};
  float left_x = -1.2f;
  float right_x = 1.2f;
};

struct LevelData {
  int level = 0;
  std::string idea;     // one line for designers: what the level teaches
  float length = 0.0f;  // finish z minus start z
  LevelStart start;
  Box finish;              // "Finish_Point", a box collider the left ball rolls into
  glm::vec3 camera{0.0f};  // where "CamHolder" stands when the scene loads
  Tunables tunables;
  BandLook look;
  std::vector<TrackPiece> track;
  std::vector<Obstacle> obstacles;
  std::vector<Gem> gems;
  std::vector<Zone> zones;
  std::vector<Decor> decor;
};

struct LevelLoad {
  std::optional<LevelData> level;
  std::vector<std::string> errors;
  bool ok() const { return level.has_value(); }
};

// Parses and validates the text of a level file; `source` names it in every message.
LevelLoad parse_level(std::string_view text, std::string_view source);
// Reads and validates a file; a missing or unreadable file is an error like any other.
LevelLoad load_level_file(const std::filesystem::path& path);
// "level_07.json" for 7.
std::string level_file_name(int level);

}  // namespace sky

/*
 * Turns the JSON text of a level into a checked LevelData, or into a list of faults. Loading a
 * file reads its text and hands it to parse_level, which parses the JSON and lets read_level walk
 * the sections in turn. The section readers share one Reader, and its fault list alone decides the
 * outcome: the level is handed out only if that list stays empty. Checks that span fields come
 * after the fields they compare, and the level number must be read before the gems, whose rules
 * depend on it.
 */
#include "game/level_file/level_file.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <initializer_list>

#include <nlohmann/json.hpp>

#include "base/plain_file.h"
#include "game/state/level_rules.h"

namespace sky {
namespace {

using nlohmann::json;

// Generous bounds: they catch typos and unit mix-ups, not designs.
constexpr float k_max_abs_x = 50.0f;
constexpr float k_min_y = -50.0f;
constexpr float k_max_y = 100.0f;
constexpr float k_min_z = -100.0f;
// Caps a level's length as well as every z position.
constexpr float k_max_z = 5000.0f;
constexpr float k_max_size = 1000.0f;
constexpr float k_max_slope = 45.0f;
constexpr float k_max_forw_speed = 30.0f;
constexpr float k_max_side_speed = 20.0f;
constexpr float k_max_touch_speed = 10.0f;
constexpr float k_max_glide_speed = 20.0f;
constexpr float k_min_spin_speed = 59.0f;  // below 59 the drawn rate is still 60: a sign of a unit mix-up
constexpr float k_max_spin_speed = 1080.0f;
// Bounds the balls' starting x as well as the touch limits minX and maxX.
constexpr float k_max_range = 10.0f;
constexpr float k_length_tolerance = 0.05f;
constexpr float k_shuttle_min_travel = 0.2f;  // the glide turns within 0.1 of an end in x and y
constexpr float k_shuttle_line_tolerance = 0.05f;
constexpr size_t k_max_pieces = 5000;

// The upper end is always allowed: {0, 30, true} accepts 30 and refuses 0, while {0, 2000, false}
// accepts both ends.
struct Bounds {
  float lo;
  float hi;
  bool lo_open;  // lo itself is refused ("must be positive")
};

// %g keeps six significant digits and drops trailing zeros, so the float 0.2 prints as "0.2"
// although its exact value is slightly larger, and 5000 prints without a decimal point.
std::string format_number(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", static_cast<double>(v));
  return text;
}

// Collects faults with the field path that holds them; every reader returns a usable value either way,
// so one pass reports every fault of a file.
class Reader final {
 public:
  explicit Reader(std::string_view source) : source_(source) {}

  // Handed out as a mutable reference so that parse_level can move the list out once reading is
  // over.
  std::vector<std::string>& errors() { return errors_; }

  void fail(const std::string& path, const std::string& what) {
    errors_.push_back(source_ + ": " + path + ": " + what);
  }

  // An empty path stands for the top level, so "level" stays "level" there, while "start" and
  // "left_x" give "start.left_x".
  static std::string join(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
  }
  static std::string index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

  // The object's members must all be known; typos would otherwise be dropped silently.
  bool object(const json& value, const std::string& path, std::initializer_list<std::string_view> known) {
    if (!value.is_object()) {
      fail(path.empty() ? "(top level)" : path, "must be an object");
      return false;
    }
    // An unknown field is a fault but does not make the result false: the caller still reads the
    // known members, so their faults are reported as well.
    for (const auto& [key, member] : value.items()) {
      bool found = false;
      for (std::string_view k : known) found = found || key == k;
      if (!found) fail(join(path, key), "unknown field");
    }
    return true;
  }

  // The pointer refers into `obj` and is good only while the parsed document lives unchanged. Null
  // means the key is absent, which is a fault only when `required`. A key holding a JSON null
  // counts as present and is left to the caller's type check.
  const json* member(const json& obj, const std::string& path, std::string_view key, bool required) {
    const auto it = obj.find(std::string(key));
    if (it == obj.end()) {
      if (required) fail(join(path, key), "missing");
      return nullptr;
    }
    return &*it;
  }

  // Passing a fallback is what makes the field optional. The fallback is returned as it is,
  // without a range check; without one, a missing field is a fault and reads as the lower bound.
  float number(const json& obj, const std::string& path, std::string_view key, Bounds bounds,
               std::optional<float> fallback = std::nullopt) {
    const json* value = member(obj, path, key, !fallback.has_value());
    if (value == nullptr) return fallback.value_or(bounds.lo);
    return number_value(*value, join(path, key), bounds);
  }

  float number_value(const json& value, const std::string& path, Bounds bounds) {
    if (!value.is_number()) {
      fail(path, "must be a number");
      return bounds.lo;
    }
    // The range is tested on the double, before narrowing, so a value a hair above the limit, such
    // as 30.0000001 against 30, is refused instead of being rounded onto it.
    const double v = value.get<double>();
    if (!std::isfinite(v)) {
      fail(path, "must be a finite number");
      return bounds.lo;
    }
    const bool too_low = bounds.lo_open ? v <= bounds.lo : v < bounds.lo;
    if (too_low || v > bounds.hi) {
      // Only a range that starts just above zero can say "must be positive"; the others name both
      // ends.
      if (bounds.lo_open && bounds.lo == 0.0f) {
        fail(path, too_low ? "must be positive" : "must be at most " + format_number(bounds.hi));
      } else {
        fail(path, "must be between " + format_number(bounds.lo) + " and " + format_number(bounds.hi));
      }
      // A refused number is replaced by the nearer bound: a size of -2 reads as 0 and one of 1500
      // as 1000.
      return too_low ? bounds.lo : bounds.hi;
    }
    return static_cast<float>(v);
  }

  std::optional<long long> integer(const json& obj, const std::string& path, std::string_view key) {
    const json* value = member(obj, path, key, true);
    if (value == nullptr) return std::nullopt;
    // is_number_integer holds for signed and unsigned values but not for 7.0, which is refused.
    // The parser stores non-negative whole numbers as unsigned, and capping those at 2^30 keeps
    // huge ones from wrapping in the conversion to long long. Negative numbers pass here and are
    // left to the caller's range check.
    if (!value->is_number_integer() ||
        (value->is_number_unsigned() && value->get<unsigned long long>() > 1u << 30)) {
      fail(join(path, key), "must be a whole number");
      return std::nullopt;
    }
    return value->get<long long>();
  }

  // As with `number`, a fallback makes the field optional. A value of the wrong type is a fault
  // either way and reads as the fallback, or as an empty string without one.
  std::string text(const json& obj, const std::string& path, std::string_view key,
                   std::optional<std::string> fallback = std::nullopt) {
    const json* value = member(obj, path, key, !fallback.has_value());
    if (value == nullptr) return fallback.value_or("");
    if (!value->is_string()) {
      fail(join(path, key), "must be a string");
      return fallback.value_or("");
    }
    return value->get<std::string>();
  }

  // Flags are optional: an absent one is no fault. Only JSON true and false are accepted, so 1 or
  // "true" is refused.
  bool flag(const json& obj, const std::string& path, std::string_view key, bool fallback) {
    const json* value = member(obj, path, key, false);
    if (value == nullptr) return fallback;
    if (!value->is_boolean()) {
      fail(join(path, key), "must be true or false");
      return fallback;
    }
    return value->get<bool>();
  }

  // One of `names`; returns its index (0 when missing with a fallback or when wrong).
  int choice(const json& obj, const std::string& path, std::string_view key,
             std::initializer_list<std::string_view> names, bool required) {
    // Callers cast the returned index straight to an enum, so `names` must stand in the order of
    // the enum's declaration. With "static", "shuttle", "spinner", the text "spinner" returns 2,
    // which is ObstacleKind::spinner; reordering either side alone would silently swap kinds.
    const json* value = member(obj, path, key, required);
    if (value == nullptr) return 0;
    std::string list;
    int i = 0;
    for (std::string_view name : names) {
      if (value->is_string() && value->get<std::string>() == name) return i;
      // The list of allowed names grows while the search runs and is used only when no name
      // matched.
      list += (i == 0 ? "\"" : ", \"") + std::string(name) + "\"";
      ++i;
    }
    fail(join(path, key), "must be one of " + list);
    return 0;
  }

  glm::vec3 position(const json& obj, const std::string& path, std::string_view key) {
    return vec3(obj, path, key, {-k_max_abs_x, k_max_abs_x, false}, {k_min_y, k_max_y, false},
                {k_min_z, k_max_z, false});
  }

  glm::vec3 size(const json& obj, const std::string& path, std::string_view key) {
    const Bounds positive{0.0f, k_max_size, true};
    return vec3(obj, path, key, positive, positive, positive);
  }

  glm::vec3 vec3(const json& obj, const std::string& path, std::string_view key, Bounds bx, Bounds by,
                 Bounds bz) {
    const json* value = member(obj, path, key, true);
    const std::string here = join(path, key);
    // A missing or non-object vector gives one fault, not three, and reads as zero. If only an
    // axis is missing, that axis gets its own fault and its own lower bound.
    if (value == nullptr || !object(*value, here, {"x", "y", "z"})) return glm::vec3(0.0f);
    // Braces evaluate their elements left to right, so faults come out in x, y, z order.
    return {number(*value, here, "x", bx), number(*value, here, "y", by), number(*value, here, "z", bz)};
  }

  glm::vec3 color(const json& obj, const std::string& path, std::string_view key) {
    const json* value = member(obj, path, key, true);
    if (value == nullptr) return glm::vec3(0.0f);
    // A value that is not a string becomes an empty one here and then fails the same shape test as
    // a malformed colour.
    const std::string hex = value->is_string() ? value->get<std::string>() : std::string();
    bool ok = hex.size() == 7 && hex[0] == '#';
    // The cast matters: isxdigit is undefined for negative values, which a plain char can hold
    // when the text has non-ASCII bytes.
    for (size_t i = 1; ok && i < hex.size(); ++i) ok = std::isxdigit(static_cast<unsigned char>(hex[i])) != 0;
    if (!ok) {
      fail(join(path, key), "must be a colour \"#rrggbb\"");
      return glm::vec3(0.0f);
    }
    // The digits were checked above, so stoul cannot throw. "#ff8000" becomes 0xff8000, whose
    // bytes 255, 128 and 0 give about (1, 0.502, 0).
    const unsigned long rgb = std::stoul(hex.substr(1), nullptr, 16);
    return glm::vec3((rgb >> 16) & 0xff, (rgb >> 8) & 0xff, rgb & 0xff) / 255.0f;
  }

  // The array under `key` (empty when missing and optional), with a cap on its length.
  const json* array(const json& obj, const std::string& path, std::string_view key, bool required) {
    const json* value = member(obj, path, key, required);
    if (value == nullptr) return nullptr;
    if (!value->is_array()) {
      fail(join(path, key), "must be a list");
      return nullptr;
    }
    // A list over the cap is refused whole, with no entry read. The cap holds for each list by
    // itself, not for their sum.
    if (value->size() > k_max_pieces) {
      fail(join(path, key),
           "has " + std::to_string(value->size()) + " entries, at most " + std::to_string(k_max_pieces));
      return nullptr;
    }
    return value;
  }

 private:
  // An owned copy, so the messages do not depend on how long the caller's view stays valid.
  std::string source_;
  std::vector<std::string> errors_;
};

Box read_box(Reader& in, const json& value, const std::string& path) {
  Box box;
  // If the value is not an object, the caller gets the default box: centre at the origin, size 1
  // on each axis.
  if (!in.object(value, path, {"position", "size"})) return box;
  box.position = in.position(value, path, "position");
  box.size = in.size(value, path, "size");
  return box;
}

Tunables read_tunables(Reader& in, const json& root) {
  Tunables t;
  const json* value = in.member(root, "", "tunables", true);
  if (value == nullptr ||
      !in.object(*value, "tunables", {"forwSpeed", "sideSpeed", "speed", "left", "right"})) {
    return t;
  }
  const std::string path = "tunables";
  t.forwSpeed = in.number(*value, path, "forwSpeed", {0.0f, k_max_forw_speed, true});
  t.sideSpeed = in.number(*value, path, "sideSpeed", {0.0f, k_max_side_speed, true});
  t.speed = in.number(*value, path, "speed", {0.0f, k_max_touch_speed, true});
  for (const char* side : {"left", "right"}) {
    const std::string here = Reader::join(path, side);
    const json* range = in.member(*value, path, side, true);
    // Skipping a missing or malformed side leaves its default range in place, and the other side
    // is still read.
    if (range == nullptr || !in.object(*range, here, {"minX", "maxX"})) continue;
    BallRange r;
    r.minX = in.number(*range, here, "minX", {-k_max_range, k_max_range, false});
    r.maxX = in.number(*range, here, "maxX", {-k_max_range, k_max_range, false});
    // Equal limits are refused too, since they would leave the ball no room to move sideways.
    if (r.minX >= r.maxX) in.fail(Reader::join(here, "maxX"), "must be greater than minX");
    (side[0] == 'l' ? t.left : t.right) = r;
  }
  return t;
}

BandLook read_look(Reader& in, const json& root) {
  BandLook look;
  const json* value = in.member(root, "", "look", true);
  if (value == nullptr || !in.object(*value, "look",
                                     {"sky_top", "sky_bottom", "fog", "fog_start", "fog_end", "track", "edge",
                                      "obstacle", "gem", "environment", "cloud"})) {
    return look;
  }
  const std::string path = "look";
  look.sky_top = in.color(*value, path, "sky_top");
  look.sky_bottom = in.color(*value, path, "sky_bottom");
  look.fog = in.color(*value, path, "fog");
  look.fog_start = in.number(*value, path, "fog_start", {0.0f, 2000.0f, false});
  look.fog_end = in.number(*value, path, "fog_end", {0.0f, 2000.0f, true});
  // Equal distances are refused as well. The test uses the values after clamping, so one mistake
  // can bring a second message: a fog_start of 5000 reads as 2000, and a fog_end of 140 then fails
  // here too.
  if (look.fog_end <= look.fog_start) in.fail("look.fog_end", "must be greater than fog_start");
  look.track = in.color(*value, path, "track");
  look.edge = in.color(*value, path, "edge");
  look.obstacle = in.color(*value, path, "obstacle");
  look.gem = in.color(*value, path, "gem");
  look.environment = in.color(*value, path, "environment");
  look.cloud = in.color(*value, path, "cloud");
  return look;
}

void read_track(Reader& in, const json& root, LevelData& level) {
  const json* list = in.array(root, "", "track", true);
  if (list == nullptr) return;
  // Covers a list that is present but empty; a missing one was already reported by `array`.
  if (list->empty()) in.fail("track", "must hold at least one piece");
  for (size_t i = 0; i < list->size(); ++i) {
    const std::string path = Reader::index("track", i);
    const json& value = (*list)[i];
    // An entry that is not an object is skipped, yet paths keep the index from the file, so
    // track[3] in a message is the fourth entry as written.
    if (!in.object(value, path, {"position", "size", "slope"})) continue;
    TrackPiece piece;
    piece.position = in.position(value, path, "position");
    piece.size = in.size(value, path, "size");
    // The slope is optional and in degrees; a piece without one is level.
    piece.slope = in.number(value, path, "slope", {-k_max_slope, k_max_slope, false}, 0.0f);
    level.track.push_back(piece);
  }
}

void check_shuttle_line(Reader& in, const std::string& path, const glm::vec3& position, const glm::vec3& from,
                        const glm::vec3& to) {
  // The glide ignores z when it turns, so ends apart in z only would drift forever.
  if (std::abs(from.z - position.z) > k_shuttle_line_tolerance)
    in.fail(path + ".from.z", "must equal position.z");
  if (std::abs(to.z - position.z) > k_shuttle_line_tolerance)
    in.fail(path + ".to.z", "must equal position.z");
  const glm::vec3 travel = to - from;
  // Only x and y count here, matching how the glide decides to turn.
  const float reach = std::hypot(travel.x, travel.y);
  // Returning early also protects the divisions below, because equal ends would give a reach of
  // zero.
  if (reach < k_shuttle_min_travel) {
    in.fail(path + ".to",
            "must lie at least " + format_number(k_shuttle_min_travel) + " from \"from\" in x and y");
    return;
  }
  // The start must lie on the glide line, or the block first travels off it.
  const glm::vec3 along = position - from;
  // Projects the start onto the line: 0 is at `from`, 1 at `to`. With from x = -2, to x = 2 and
  // position x = 1, all at one height, it is 3 * 4 / 16 = 0.75.
  const float t = (along.x * travel.x + along.y * travel.y) / (reach * reach);
  // The 2D cross product over the line's length is the sideways distance from it. In the same
  // example, raising the position by 0.1 gives 0.1 * 4 / 4 = 0.1, which is over the 0.05
  // tolerance.
  const float off = std::abs(along.x * travel.y - along.y * travel.x) / reach;
  // The ends get a slack of one percent of the travel, so a start placed exactly on an end is not
  // refused through rounding.
  if (t < -0.01f || t > 1.01f || off > k_shuttle_line_tolerance) {
    in.fail(path + ".position", "must lie on the line from \"from\" to \"to\"");
  }
}

void read_obstacles(Reader& in, const json& root, LevelData& level) {
  const json* list = in.array(root, "", "obstacles", false);
  if (list == nullptr) return;
  for (size_t i = 0; i < list->size(); ++i) {
    const std::string path = Reader::index("obstacles", i);
    const json& value = (*list)[i];
    if (!in.object(value, path, {"kind", "position", "size", "from", "to", "speed", "angle"})) continue;
    Obstacle o;
    o.kind =
        static_cast<ObstacleKind>(in.choice(value, path, "kind", {"static", "shuttle", "spinner"}, true));
    // An unknown kind was read as static_block, so a misspelt "shuttle" is also told that its
    // from, to and speed belong to moving obstacles. Those extra messages go away once the kind is
    // corrected.
    o.position = in.position(value, path, "position");
    o.size = in.size(value, path, "size");
    // Fields that do not belong to the kind are reported, because they would otherwise be read by
    // nobody and the designer's intent lost without a word.
    switch (o.kind) {
      case ObstacleKind::static_block:
        for (const char* key : {"from", "to", "speed", "angle"}) {
          if (value.contains(key)) in.fail(Reader::join(path, key), "only moving obstacles have it");
        }
        break;
      case ObstacleKind::shuttle:
        o.from = in.position(value, path, "from");
        o.to = in.position(value, path, "to");
        o.speed = in.number(value, path, "speed", {0.0f, k_max_glide_speed, true});
        if (value.contains("angle")) in.fail(Reader::join(path, "angle"), "only spinners have it");
        // Runs after position, from and to are all filled in, since it compares the three.
        check_shuttle_line(in, path, o.position, o.from, o.to);
        break;
      case ObstacleKind::spinner:
        o.speed = in.number(value, path, "speed", {k_min_spin_speed, k_max_spin_speed, false});
        // The starting turn is optional and may go either way, up to one full turn.
        o.angle = in.number(value, path, "angle", {-360.0f, 360.0f, false}, 0.0f);
        for (const char* key : {"from", "to"}) {
          if (value.contains(key)) in.fail(Reader::join(path, key), "only shuttles have it");
        }
        break;
    }
    level.obstacles.push_back(o);
  }
}

void read_gems(Reader& in, const json& root, LevelData& level) {
  const json* list = in.array(root, "", "gems", false);
  if (list == nullptr) return;
  // Uses the number stored by read_level, which is 0 when the file's own number was missing or
  // refused.
  const bool counted = is_counted_level(level.level);
  int under_points = 0;
  for (size_t i = 0; i < list->size(); ++i) {
    const std::string path = Reader::index("gems", i);
    const json& value = (*list)[i];
    if (!in.object(value, path, {"position", "points"})) continue;
    Gem gem;
    gem.position = in.position(value, path, "position");
    // An absent flag reads as false, so each gem of a counted level has to say "points": true.
    gem.under_points = in.flag(value, path, "points", false);
    // A loose gem in a counted level would let the collected count pass the total.
    if (counted && !gem.under_points) {
      in.fail(Reader::join(path, "points"), "must be true: a counted level keeps every gem under \"Points\"");
    }
    if (!counted && gem.under_points) {
      in.fail(Reader::join(path, "points"), "must be false: only levels 5, 10, ..., 60 count their gems");
    }
    under_points += gem.under_points ? 1 : 0;
    level.gems.push_back(gem);
  }
  // The limit equals the one PointScript applies when it counts the children of "Points". A 201st
  // gem could be collected but would not be in the total.
  if (under_points > k_max_points_gems) {
    in.fail("gems", std::to_string(under_points) + " gems under \"Points\", at most " +
                        std::to_string(k_max_points_gems));
  }
  if (counted && under_points == 0) in.fail("gems", "a counted level needs gems under \"Points\"");
}

void read_zones(Reader& in, const json& root, LevelData& level) {
  const json* list = in.array(root, "", "zones", false);
  if (list == nullptr) return;
  for (size_t i = 0; i < list->size(); ++i) {
    const std::string path = Reader::index("zones", i);
    const json& value = (*list)[i];
    if (!in.object(value, path, {"kind", "position", "size", "enemy"})) continue;
    Zone zone;
    // The order of the names must match ZoneKind, as the index is cast to it.
    zone.kind = static_cast<ZoneKind>(
        in.choice(value, path, "kind", {"nowatch", "nowatch_collider", "longpath"}, true));
    zone.box.position = in.position(value, path, "position");
    zone.box.size = in.size(value, path, "size");
    // An enemy is optional even for a longpath zone. On another kind it is reported but still
    // read, so faults inside it show up in the same pass.
    if (const json* enemy = in.member(value, path, "enemy", false)) {
      if (zone.kind != ZoneKind::longpath)
        in.fail(Reader::join(path, "enemy"), "only a longpath zone has one");
      zone.enemy = read_box(in, *enemy, Reader::join(path, "enemy"));
    }
    level.zones.push_back(zone);
  }
}

void read_decor(Reader& in, const json& root, LevelData& level) {
  const json* list = in.array(root, "", "decor", false);
  if (list == nullptr) return;
  for (size_t i = 0; i < list->size(); ++i) {
    const std::string path = Reader::index("decor", i);
    const json& value = (*list)[i];
    if (!in.object(value, path, {"shape", "position", "size", "color", "motion", "from", "to", "speed"}))
      continue;
    Decor d;
    d.shape = static_cast<DecorShape>(in.choice(value, path, "shape", {"box", "sphere", "cylinder"}, true));
    d.position = in.position(value, path, "position");
    d.size = in.size(value, path, "size");
    // Without the key, Decor's own default stays. A wrong name gives index 0, which is
    // environment, the same as that default.
    if (value.contains("color")) {
      d.color = static_cast<DecorColor>(
          in.choice(value, path, "color", {"environment", "cloud", "edge", "track"}, false));
    }
    if (value.contains("motion")) {
      d.motion =
          static_cast<DecorMotion>(in.choice(value, path, "motion", {"none", "spin", "shuttle"}, false));
    }
    // Motion picks which of the movement fields are read; a standing piece that carries one of
    // them is a fault.
    switch (d.motion) {
      case DecorMotion::none:
        for (const char* key : {"from", "to", "speed"}) {
          if (value.contains(key)) in.fail(Reader::join(path, key), "only moving decor has it");
        }
        break;
      case DecorMotion::spin:
        d.speed = in.number(value, path, "speed", {k_min_spin_speed, k_max_spin_speed, false});
        break;
      case DecorMotion::shuttle:
        d.from = in.position(value, path, "from");
        d.to = in.position(value, path, "to");
        d.speed = in.number(value, path, "speed", {0.0f, k_max_glide_speed, true});
        // Decor shuttles follow the same rules as obstacle shuttles: both ends at the position's
        // z, enough travel in x and y, and the start on the line.
        check_shuttle_line(in, path, d.position, d.from, d.to);
        break;
    }
    level.decor.push_back(d);
  }
}

// "level_07.json" names level 7; any other file name says nothing about the number.
std::optional<int> level_from_source(std::string_view source) {
  const std::string name = std::filesystem::path(std::string(source)).filename().string();
  int n = 0;
  char tail = 0;
  // The name must be exactly 13 characters, as "level_07.json" is; "level_7.json" has 12 and
  // yields no number. The trailing %c would raise the result to 2 if anything followed the
  // extension.
  if (name.size() == 13 && std::sscanf(name.c_str(), "level_%2d.json%c", &n, &tail) == 1) return n;
  return std::nullopt;
}

void read_level(Reader& in, const json& root, std::string_view source, LevelData& level) {
  if (!in.object(root, "",
                 {"format", "level", "idea", "length", "start", "finish", "camera", "tunables", "look",
                  "track", "obstacles", "gems", "zones", "decor"})) {
    return;
  }
  // A wrong format is reported, but reading goes on, so the faults of the other fields are listed
  // too.
  if (const json* format = in.member(root, "", "format", true)) {
    if (!format->is_number_integer() || format->get<long long>() != k_level_format) {
      in.fail("format", "must be " + std::to_string(k_level_format) + " (the format this game reads)");
    }
  }
  const std::optional<long long> number = in.integer(root, "", "level");
  // 0 marks a number that is missing or out of range, and the file name check below is skipped for
  // it.
  level.level = number && *number >= 1 && *number <= k_level_count ? static_cast<int>(*number) : 0;
  if (number && level.level == 0) {
    in.fail("level", "must be between 1 and " + std::to_string(k_level_count));
  } else if (const auto named = level_from_source(source);
             level.level != 0 && named && *named != level.level) {
    in.fail("level", std::to_string(level.level) + " does not match the file name");
  }
  // The empty fallback makes the idea optional.
  level.idea = in.text(root, "", "idea", std::string());
  level.length = in.number(root, "", "length", {0.0f, k_max_z, true});

  // A missing or malformed start leaves the LevelStart defaults, and the finish check at the end
  // then measures from z = 0.
  if (const json* start = in.member(root, "", "start", true);
      start != nullptr && in.object(*start, "start", {"position", "left_x", "right_x"})) {
    level.start.position = in.position(*start, "start", "position");
    level.start.left_x = in.number(*start, "start", "left_x", {-k_max_range, k_max_range, false});
    level.start.right_x = in.number(*start, "start", "right_x", {-k_max_range, k_max_range, false});
  }
  if (const json* finish = in.member(root, "", "finish", true))
    level.finish = read_box(in, *finish, "finish");
  level.camera = in.position(root, "", "camera");
  level.tunables = read_tunables(in, root);
  level.look = read_look(in, root);
  read_track(in, root, level);
  read_obstacles(in, root, level);
  // Needs level.level, set above, to know whether the gems must be counted.
  read_gems(in, root, level);
  read_zones(in, root, level);
  read_decor(in, root, level);

  // With a start at z = 2 and a length of 120 the finish belongs at 122: 122.04 is accepted, 122.1
  // is not.
  const float finish_at = level.start.position.z + level.length;
  // Skipped when either field is absent, so a missing field is not reported a second time as a
  // mismatch.
  if (root.contains("finish") && root.contains("length") &&
      std::abs(level.finish.position.z - finish_at) > k_length_tolerance) {
    in.fail("finish.position.z", "must be start.position.z + length (" + format_number(finish_at) + ")");
  }
}

// nlohmann reports a byte offset; people look for a line and a column.
std::string where_in_text(std::string_view text, size_t byte) {
  size_t line = 1, column = 1;
  for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

LevelLoad parse_level(std::string_view text, std::string_view source) {
  Reader in(source);
  LevelLoad result;
  json root;
  try {
    root = json::parse(text.begin(), text.end());
  } catch (const json::parse_error& e) {
    // The parser's text starts with a tag holding "parse_error", then "parse error at line ...,
    // column ...: " and the explanation. Searching for the form with a space skips the tag, and
    // the cut falls after the first colon and space that follow.
    std::string reason = e.what();
    // Keep the parser's explanation, drop its own prefix and position.
    if (const size_t colon = reason.find(": ", reason.find("parse error")); colon != std::string::npos) {
      reason = reason.substr(colon + 2);
    }
    result.errors.push_back(std::string(source) + ": " + where_in_text(text, e.byte) +
                            ": bad JSON: " + reason);
    // Broken JSON gives this single message, as there is no document to check fields in.
    return result;
  } catch (const json::out_of_range&) {
    // The parser refuses a number too large for any type (say 4e0092650372754) with this one.
    result.errors.push_back(std::string(source) + ": bad JSON: a number is out of range");
    return result;
  }
  LevelData level;
  try {
    read_level(in, root, source, level);
  } catch (const std::exception& e) {
    // Every read is checked first; this only keeps the promise of never throwing.
    in.fail("(top level)", std::string("unreadable: ") + e.what());
  }
  // The list is moved before the emptiness test because the test looks at the result's own list.
  // So a result holds either a level or at least one error, not both.
  result.errors = std::move(in.errors());
  if (result.errors.empty()) result.level = std::move(level);
  return result;
}

LevelLoad load_level_file(const std::filesystem::path& path) {
  std::string reason;
  const std::optional<std::string> text = read_plain_file(path, k_max_level_file_bytes, "level file", reason);
  if (!text) {
    LevelLoad result;
    result.errors.push_back(path.string() + ": cannot be read: " + reason);
    return result;
  }
  // Passing the path as the source also lets the level number be checked against the file name.
  return parse_level(*text, path.string());
}

std::string level_file_name(int level) {
  char name[32];
  // Pads to two digits, the form level_from_source recognises; 12 gives "level_12.json". The
  // buffer has room for any int.
  std::snprintf(name, sizeof name, "level_%02d.json", level);
  return name;
}

}  // namespace sky

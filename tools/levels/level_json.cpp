/*
 * Writes a level as JSON text by joining strings, with small helpers for each kind of value and
 * one writer for each kind of list item. level_to_json sets the order of the sections and hands
 * each vector to list together with its writer. Key order and number format are fixed here, so
 * equal levels give equal text. Optional keys are left out at their default, so a reader has to
 * supply the same defaults.
 */
#include "tools/levels/level_json.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

namespace sky {
namespace {

// Three decimals with the tail trimmed: 1.5 gives "1.500" and then "1.5", while 2 gives "2.000",
// "2." and then "2". Finer differences are lost, so 0.0004 is written as 0.
std::string num(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(v));
  std::string s = text;
  while (s.back() == '0') s.pop_back();
  // The zeros stop at the point, so the whole part keeps its own: 100 stays "100".
  if (s.back() == '.') s.pop_back();
  // A tiny negative such as -0.0004 rounds to "-0.000" and trims to "-0"; it must read the same as
  // zero.
  if (s == "-0") s = "0";
  return s;
}

// The library adds the quotes and escapes quotes, backslashes and control characters. Its dump
// throws on text that is not valid UTF-8.
std::string str(const std::string& text) {
  return nlohmann::json(text).dump();
}

std::string vec(const glm::vec3& v) {
  return "{\"x\":" + num(v.x) + ",\"y\":" + num(v.y) + ",\"z\":" + num(v.z) + "}";
}

std::string color(const glm::vec3& c) {
  char text[8];
  const auto channel = [](float v) {
    // Clamping first keeps each channel within two hex digits, so the seven characters and the
    // terminator fit in text. A channel of 0.5 becomes 127.5, rounds to 128 and is written as 80.
    return static_cast<unsigned>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
  };
  std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(c.r), channel(c.g), channel(c.b));
  return str(text);
}

std::string box(const Box& b) {
  return "{\"position\":" + vec(b.position) + ",\"size\":" + vec(b.size) + "}";
}

template <class T, class F>
std::string list(const std::vector<T>& items, F&& one) {
  if (items.empty()) return "[]";
  std::string out = "[\n";
  for (size_t i = 0; i < items.size(); ++i)
    out += "    " + one(items[i]) + (i + 1 < items.size() ? ",\n" : "\n");
  return out + "  ]";
}

std::string piece(const TrackPiece& p) {
  std::string out = "{\"position\":" + vec(p.position) + ",\"size\":" + vec(p.size);
  // Tested before rounding, so a slope of 0.0001 still gets its key, with the value 0.
  if (p.slope != 0.0f) out += ",\"slope\":" + num(p.slope);
  return out + "}";
}

std::string obstacle(const Obstacle& o) {
  // Indexed by the enum's value, so the names must stay in the order of ObstacleKind; a new kind
  // needs its name here too. The same holds for the tables in zone and decor.
  static const char* kinds[] = {"static", "shuttle", "spinner"};
  std::string out = "{\"kind\":" + str(kinds[static_cast<int>(o.kind)]) + ",\"position\":" + vec(o.position) +
                    ",\"size\":" + vec(o.size);
  // The travel ends are written for a shuttle alone, and a static obstacle gets no speed, so
  // values left in those fields do not reach the text.
  if (o.kind == ObstacleKind::shuttle) {
    out += ",\"from\":" + vec(o.from) + ",\"to\":" + vec(o.to) + ",\"speed\":" + num(o.speed);
  } else if (o.kind == ObstacleKind::spinner) {
    out += ",\"speed\":" + num(o.speed);
    if (o.angle != 0.0f) out += ",\"angle\":" + num(o.angle);
  }
  return out + "}";
}

std::string gem(const Gem& g) {
  // The key appears when the flag is set; a missing key stands for false.
  return "{\"position\":" + vec(g.position) + (g.under_points ? ",\"points\":true}" : "}");
}

std::string zone(const Zone& z) {
  static const char* kinds[] = {"nowatch", "nowatch_collider", "longpath"};
  std::string out = "{\"kind\":" + str(kinds[static_cast<int>(z.kind)]) +
                    ",\"position\":" + vec(z.box.position) + ",\"size\":" + vec(z.box.size);
  // enemy may be empty and is read after this test; a zone without one has no key.
  if (z.enemy) out += ",\"enemy\":" + box(*z.enemy);
  return out + "}";
}

std::string decor(const Decor& d) {
  static const char* shapes[] = {"box", "sphere", "cylinder"};
  static const char* colors[] = {"environment", "cloud", "edge", "track"};
  static const char* motions[] = {"none", "spin", "shuttle"};
  std::string out = "{\"shape\":" + str(shapes[static_cast<int>(d.shape)]) +
                    ",\"position\":" + vec(d.position) + ",\"size\":" + vec(d.size) +
                    ",\"color\":" + str(colors[static_cast<int>(d.color)]);
  // Still scenery ends at its colour. A spinning piece adds motion and speed, and a shuttling one
  // has from and to between them.
  if (d.motion != DecorMotion::none) out += ",\"motion\":" + str(motions[static_cast<int>(d.motion)]);
  if (d.motion == DecorMotion::shuttle) out += ",\"from\":" + vec(d.from) + ",\"to\":" + vec(d.to);
  if (d.motion != DecorMotion::none) out += ",\"speed\":" + num(d.speed);
  return out + "}";
}

}  // namespace

std::string level_to_json(const LevelData& level) {
  const Tunables& t = level.tunables;
  const BandLook& l = level.look;
  std::string out = "{\n";
  // The format number comes first, ahead of the data whose layout it describes.
  out += "  \"format\": " + std::to_string(k_level_format) + ",\n";
  out += "  \"level\": " + std::to_string(level.level) + ",\n";
  out += "  \"idea\": " + str(level.idea) + ",\n";
  out += "  \"length\": " + num(level.length) + ",\n";
  out += "  \"start\": {\"position\":" + vec(level.start.position) +
         ",\"left_x\":" + num(level.start.left_x) + ",\"right_x\":" + num(level.start.right_x) + "},\n";
  out += "  \"finish\": " + box(level.finish) + ",\n";
  out += "  \"camera\": " + vec(level.camera) + ",\n";
  out += "  \"tunables\": {\"forwSpeed\":" + num(t.forwSpeed) + ",\"sideSpeed\":" + num(t.sideSpeed) +
         ",\"speed\":" + num(t.speed) + ",\"left\":{\"minX\":" + num(t.left.minX) +
         ",\"maxX\":" + num(t.left.maxX) + "},\"right\":{\"minX\":" + num(t.right.minX) +
         ",\"maxX\":" + num(t.right.maxX) + "}},\n";
  out += "  \"look\": {\"sky_top\":" + color(l.sky_top) + ",\"sky_bottom\":" + color(l.sky_bottom) +
         ",\"fog\":" + color(l.fog) + ",\"fog_start\":" + num(l.fog_start) +
         ",\"fog_end\":" + num(l.fog_end) + ",\"track\":" + color(l.track) + ",\"edge\":" + color(l.edge) +
         ",\"obstacle\":" + color(l.obstacle) + ",\"gem\":" + color(l.gem) +
         ",\"environment\":" + color(l.environment) + ",\"cloud\":" + color(l.cloud) + "},\n";
  // The lists keep the order of their vectors, so reordering pieces changes the text even when the
  // level plays the same.
  out += "  \"track\": " + list(level.track, piece) + ",\n";
  out += "  \"obstacles\": " + list(level.obstacles, obstacle) + ",\n";
  out += "  \"gems\": " + list(level.gems, gem) + ",\n";
  out += "  \"zones\": " + list(level.zones, zone) + ",\n";
  // The last section, hence no comma; a section added after it has to move the comma.
  out += "  \"decor\": " + list(level.decor, decor) + "\n";
  return out + "}\n";
}

}  // namespace sky

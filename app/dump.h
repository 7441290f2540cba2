#pragma once
// The automation's view of the running game: `dump` (one JSON line of flags, counters, stored values,
// panels, player positions, ads and the log lines since the last dump) and `object NAME`, and the JSON
// text every printed line is made of.
// It only reads; nothing here changes the game.
#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

namespace sky {

class World;
class PrefStore;
class SimulatedAdNetwork;

nlohmann::json dump_state(World& world, PrefStore& prefs, const SimulatedAdNetwork& ads);
nlohmann::json describe_object(World& world, std::string_view name);
// `value` as one line of JSON text. Bytes that are not UTF-8 (in an object's name, a joystick's, a log
// line) come out as U+FFFD: text from outside never stops the run.
template <class Json>
std::string json_line(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace sky

#pragma once
// The automation's view of the running game: `dump` (one JSON line of flags, counters, stored values,
// panels, player positions, ads and the log lines since the last dump) and `object NAME`.
// It only reads; nothing here changes the game.
#include <nlohmann/json.hpp>

#include <string_view>

namespace sky {

class World;
class PrefStore;
class SimulatedAdNetwork;

nlohmann::json dump_state(World& world, PrefStore& prefs, const SimulatedAdNetwork& ads);
nlohmann::json describe_object(World& world, std::string_view name);

}  // namespace sky

// The kill loop: the real game is ended with SIGKILL at seeded moments while gems are counted into the
// balance (a won level's, or the shop's 20 for a video) or while the shop takes a price off it step by
// step; the store it leaves is opened again and held to the rules of a durable balance:
//   - every step the game had shown is kept: the balance is one the count passes through, no older than
//     the last state the game printed and at most the steps of the frames run after that;
//   - the item is owned before payment starts: a balance below the price's start means the item is owned,
//     and it is chosen only once the whole price is paid;
//   - nothing is counted twice: a count-up never pays more than the level won, a level is raised once,
//     and the next start of the game (the next kill's run, on the same folder) finds the store as it was,
//     once it has settled the gems the kill left owed;
//   - nothing is half paid: once a level is raised its whole reward (doubled once the game showed the
//     doubling) is in the balance at the next start, and once an item is owned its whole price is gone.
// Families: a purchase in the shop, a won level's count-up, the shop's 20 gems for a video, and the very
// first start on a folder that is empty or not there yet, killed at a moment of start-up: the next start
// must open the store without a word, save to it, and find what it saved at the start after that.
// Usage: fault_kill_loop [--kills N] [--seed S] [--only purchase|count_up|gift|first_start]
// It prints one line per kill and a summary, and exits 1 on the first broken rule.
// Limits: the level count-ups rely on the autopilot winning levels 1 and 5 headless with a fixed frame.
#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "base/log.h"
#include "game/scenes/shop_canvas.h"
#include "game/state/pref_keys.h"
#include "game/ui_root/revive_and_gem_offers.h"
#include "platform/ads/simulated_ad_network.h"
#include "platform/prefs/open_pref_store.h"
#include "tests/faults/killed_run.h"

namespace sky::test {
namespace {

using nlohmann::json;

constexpr std::array<const char*, 10> k_watched_keys = {
    "jems_value",         "last_played_level", "game_texture",      "game_theme",
    "ball_01_purchased",  "ball_02_purchased", "ball_03_purchased", "ball_04_purchased",
    "theme_01_purchased", "theme_02_purchased"};

using StoreState = std::map<std::string, std::optional<int>>;

struct StoredState {
  StoreState values;
  int owed = 0;  // the gems the store still owes the balance (negative: a price still to take off it)
  // What the next start finds once it has paid what was owed.
  StoreState settled() const {
    StoreState state = values;
    if (owed != 0) state["jems_value"] = state["jems_value"].value_or(0) + owed;
    return state;
  }
};

StoredState read_store(const std::filesystem::path& data_dir) {
  std::unique_ptr<PrefStore> store = open_pref_store(data_dir);
  StoredState state;
  for (const char* key : k_watched_keys) state.values[key] = store->find(key);
  state.owed = store->get_int(k_jems_owed, 0);
  return state;
}

StoreState from_dump(const json& dump) {
  StoreState state;
  for (const char* key : k_watched_keys) {
    const json& value = dump["prefs"][key];
    state[key] = value.is_null() ? std::nullopt : std::optional<int>(value.get<int>());
  }
  return state;
}

std::string describe(const StoreState& state) {
  std::ostringstream out;
  for (const auto& [key, value] : state) out << key << '=' << (value ? std::to_string(*value) : "-") << ' ';
  return out.str();
}

bool panel_open(const json& dump) {
  return dump["panels"]["Game_Complete_Panle"].get<bool>();
}

// A scenario built line by line that knows, for every `dump` it holds, how many frames run after it
// before the next one: the steps a killed game can have taken beyond what it last printed.
class Script {
 public:
  void line(const std::string& text, int frames = 0) {
    text_ += text + "\n";
    if (!frames_after_.empty()) frames_after_.back() += frames;
  }
  void dump() {
    text_ += "dump\n";
    frames_after_.push_back(0);
  }
  void frame_and_dump(int count) {
    for (int i = 0; i < count; ++i) {
      line("frames 1", 1);
      dump();
    }
  }
  int dumps() const { return static_cast<int>(frames_after_.size()); }
  const std::string& text() const { return text_; }
  int frames_after(int dump_index) const { return frames_after_.at(static_cast<size_t>(dump_index)); }

 private:
  std::string text_;
  std::vector<int> frames_after_;
};

// Past the loading screen and the start-up interstitial (which holds game time while it plays), then the
// state a restart finds.
void boot(Script& script) {
  script.line("wait 6", 360);
  script.dump();
}

struct Item {
  const char* name;
  const char* owned_key;
  const char* chosen_key;
  int chosen_value;
  int price;
  int gems_per_step;
  bool colour_page;
  const char* operation;
  int steps() const { return price / gems_per_step; }
};

const Item k_items[] = {
    {"ball 01", "ball_01_purchased", "game_texture", 1, k_ball_prices[0], 1, false,
     "BallsShopScript.Ball_01"},
    {"ball 02", "ball_02_purchased", "game_texture", 2, k_ball_prices[1], 2, false,
     "BallsShopScript.Ball_02"},
    {"ball 03", "ball_03_purchased", "game_texture", 3, k_ball_prices[2], 2, false,
     "BallsShopScript.Ball_03"},
    {"ball 04", "ball_04_purchased", "game_texture", 4, k_ball_prices[3], 4, false,
     "BallsShopScript.Ball_04"},
    {"theme 01", "theme_01_purchased", "game_theme", 1, k_theme_prices[0], 4, true,
     "ColorShopScript.Theme_01"},
    {"theme 02", "theme_02_purchased", "game_theme", 2, k_theme_prices[1], 6, true,
     "ColorShopScript.Theme_02"},
};

// How the level-complete panel is left to count: declined with no network (the button, no interstitial),
// left alone on a network that never fills (the failed interstitial goes on without the doubling), or
// doubled by a video that plays to its end.
struct Ending {
  const char* name;
  std::vector<std::string> flags;
  const char* press;  // nullptr: nothing pressed
  bool doubled;
  int video_frames;  // game time stands still this long after the press
};

const Ending k_endings[] = {
    {"declined offline", {"--network", "offline", "--ads", "nofill"}, "NoThanksButton", false, 0},
    {"left on the panel, no ad fill", {"--network", "lan", "--ads", "nofill"}, nullptr, false, 0},
    {"doubled by video",
     {"--network", "lan", "--ads", "auto"},
     "WatchMultiplay",
     true,
     static_cast<int>(k_rewarded_seconds * 60.0)},
};

constexpr int k_levels[] = {1, 5};
constexpr int k_settle_frames = 60;  // the card's beat and entrance: it takes taps once it can be read
constexpr int k_margin_frames = 90;  // after the count should have ended: nothing more may arrive

// What a deterministic run without a kill shows of one level and ending: where the panel opens among the
// dumps and what the level pays.
struct Probe {
  int panel_dump = -1;
  int won = 0;
  int most_paid = 0;  // the largest rise of the balance it showed
};

// A count of `steps` steps of `step` gems each (negative: a payment) from `start`. Returns what is wrong
// with the balance the store `kept` and with the balances the game printed from dump `first` on, or
// nothing. Each frame moves the balance by at most one step, so a killed game can have gone on from its
// last printed balance by at most the steps of the frames that follow that dump.
std::optional<std::string> count_fault(const KilledRun& run, const Script& script, int first, int start,
                                       int step, int steps, int kept) {
  const auto on_the_way = [&](int balance) {
    const int taken = (balance - start) / step;
    return (balance - start) % step == 0 && taken >= 0 && taken <= steps;
  };
  if (!on_the_way(kept))
    return "the store kept " + std::to_string(kept) + ", not a balance the count passes through";
  const int last = static_cast<int>(run.json_lines.size()) - 1;
  for (int i = first; i <= last; ++i) {
    const int shown = run.json_lines[i]["prefs"]["jems_value"].get<int>();
    const std::string at = " at frame " + std::to_string(run.json_lines[i]["frame"].get<int>());
    if (!on_the_way(shown)) return "the game showed " + std::to_string(shown) + at + ", off the count";
    if (i > first) {
      const int moved = (shown - run.json_lines[i - 1]["prefs"]["jems_value"].get<int>()) / step;
      if (moved < 0 || moved > script.frames_after(i - 1))
        return "the shown balance moved by " + std::to_string(moved) + " steps" + at;
    }
  }
  if (last < first) return std::nullopt;
  const int shown = run.json_lines[last]["prefs"]["jems_value"].get<int>();
  const int further = (kept - shown) / step;
  if (further < 0) return "a step the game showed (" + std::to_string(shown) + ") was lost";
  if (further > script.frames_after(last))
    return "the store went " + std::to_string(further) + " steps past the last balance shown, in " +
           std::to_string(script.frames_after(last)) + " frames";
  return std::nullopt;
}

// What is wrong with the reward the next start finds paid, `paid` gems, or nothing. A raised level has
// paid its gems whole; a doubled one pays double once the game showed the doubled count, and either
// amount before (the reward may have come between the last line printed and the kill).
std::optional<std::string> reward_fault(const KilledRun& run, const Ending& ending, int won, bool raised,
                                        int paid) {
  if (!raised) {
    if (paid == 0) return std::nullopt;
    return "the next start pays " + std::to_string(paid) + " gems for a level not raised";
  }
  const bool shown_doubled = run.json_lines.back()["counters"]["collected_coins"].get<int>() == won;
  const bool whole = paid == won || (ending.doubled && !shown_doubled && paid * 2 == won);
  if (whole) return std::nullopt;
  return "the next start pays " + std::to_string(paid) + " gems for a level that won " + std::to_string(won);
}

class KillLoop {
 public:
  KillLoop(unsigned seed, std::string only) : rng_(seed), only_(std::move(only)) {}

  bool run(int kills) {
    for (int i = 0; i < kills; ++i) {
      const std::string family = only_.empty() ? k_families[pick(0, std::size(k_families) - 1)] : only_;
      const bool ok = family == "purchase"      ? kill_purchase(i)
                      : family == "gift"        ? kill_gift(i)
                      : family == "first_start" ? kill_first_start(i)
                                                : kill_count_up(i);
      if (!ok) return false;
    }
    std::cout << "kills: " << kills << ", landed mid-count: " << mid_count_
              << ", first starts: " << first_starts_ << " (left no store: " << left_no_store_
              << ", a creation cut short: " << left_building_ << ", a whole store: " << left_store_
              << "), set aside: 0, rules broken: 0\n";
    return true;
  }

  static constexpr const char* k_families[] = {"purchase", "count_up", "gift", "first_start"};

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng_); }

  bool fail(const std::string& what) {
    std::cout << "RULE BROKEN: " << what << "\n";
    return false;
  }

  // The run must have been cut by the kill, not ended by itself (a crash, a scenario line that could not
  // act), and the restarted game must find exactly what the last kill left; the first run of the loop has
  // nothing to compare with.
  bool check_run(const KilledRun& run) {
    if (!run.killed)
      return fail("the game ended before the kill, with status " + std::to_string(run.exit_status) + ":\n" +
                  run.stderr_text);
    if (run.json_lines.empty()) return fail("the game printed nothing before the kill:\n" + run.stderr_text);
    const StoreState seen = from_dump(run.json_lines.front());
    if (expected_boot_ && seen != *expected_boot_)
      return fail("the restarted game found " + describe(seen) + "instead of " + describe(*expected_boot_));
    return true;
  }

  // Opens the store as the next start would; a kill must never leave a file to be set aside.
  std::optional<StoredState> reopen() {
    StoredState state = read_store(sandbox_.data_dir());
    expected_boot_ = state.settled();
    for (const auto& entry : std::filesystem::directory_iterator(sandbox_.data_dir()))
      if (entry.path().filename().string().find(".corrupt-") != std::string::npos) return std::nullopt;
    return state;
  }

  bool report(const std::string& what, const std::optional<std::string>& fault, int start, int end,
              int balance) {
    std::cout << what << "\n";
    if (fault) return fail(what + ": " + *fault);
    if (balance != start && balance != end) ++mid_count_;
    return true;
  }

  std::string moment_text(const KillMoment& moment) {
    return ", killed after line " + std::to_string(moment.after_lines) + " +" +
           std::to_string(moment.pause_us) + " us";
  }

  bool kill_purchase(int index) {
    const Item& item = k_items[pick(0, std::size(k_items) - 1)];
    const int start = item.price + pick(0, 300);
    Script script;
    boot(script);
    script.line("pref jems_value " + std::to_string(start));
    script.line(std::string("pref ") + item.owned_key + " 0");
    script.line(std::string("pref ") + item.chosen_key + " 0");
    script.line("press ShopButton", 2);
    script.line("frames 12", 12);  // the shop's fade-in, before its buttons take taps
    if (item.colour_page) {
      script.line("press ShopButtonScript.ColorsButton", 2);
      script.line("frames 2", 2);
    }
    script.dump();
    const int before_press = script.dumps() - 1;
    script.line(std::string("press ") + item.operation, 2);
    script.frame_and_dump(item.steps() + k_margin_frames);

    const KillMoment moment{.after_lines = pick(before_press + 1, before_press + 2 + item.steps() + 10),
                            .pause_us = pick(0, 300)};
    const KilledRun run = run_and_kill(sandbox_, script.text(), {"--ads", "nofill"}, moment);
    if (!check_run(run)) return false;
    const std::optional<StoredState> stored = reopen();
    if (!stored) return fail("the store was set aside after a kill");
    const StoreState* store = &stored->values;

    const int end = start - item.steps() * item.gems_per_step;
    const int balance = store->at("jems_value").value_or(-1);
    const int settled = balance + stored->owed;
    const bool owned = store->at(item.owned_key).value_or(0) == 1;
    const int chosen = store->at(item.chosen_key).value_or(0);
    const std::string what = "kill " + std::to_string(index) + ": buying " + item.name + " from " +
                             std::to_string(start) + " gems" + moment_text(moment) + ": balance " +
                             std::to_string(balance) + ", owed " + std::to_string(stored->owed) +
                             (owned ? ", owned" : "") + (chosen == item.chosen_value ? ", chosen" : "");
    std::optional<std::string> fault =
        count_fault(run, script, before_press, start, -item.gems_per_step, item.steps(), balance);
    if (!fault && balance < start && !owned) fault = "gems were taken for an item not owned";
    if (!fault && chosen == item.chosen_value && balance != end) fault = "chosen before the price was paid";
    if (!fault && chosen != item.chosen_value && chosen != 0) fault = "the earlier choice was overwritten";
    if (!fault && run.json_lines.back()["prefs"][item.owned_key] == 1 && !owned)
      fault = "ownership the game showed was lost";
    if (!fault && settled != (owned ? end : start))
      fault = "the next start finds " + std::to_string(settled) + " gems, not " +
              std::to_string(owned ? end : start) + (owned ? ": the item owned and not wholly paid" : "");
    return report(what, fault, start, end, balance);
  }

  // The shop's 20 gems for a video: the video plays (game time stands still), then 10 steps of 2.
  bool kill_gift(int index) {
    const int start = pick(0, 1000);
    Script script;
    boot(script);
    script.line("pref jems_value " + std::to_string(start));
    script.line("press ShopButton", 2);
    script.line("frames 12", 12);  // the shop's fade-in, before its buttons take taps
    script.dump();
    const int before_press = script.dumps() - 1;
    script.line("press WatchButton20diamond", 2);
    script.frame_and_dump(k_video_frames + k_gift_frames + k_margin_frames);
    const std::vector<std::string> flags = {"--network", "lan", "--ads", "auto"};
    if (!gift_probed_) {
      // Unkilled, the same run pays exactly the gift, so a run the kill cut short was on its way to it.
      GameSandbox sandbox;
      const GameRun whole = sandbox.run_scenario(script.text(), flags);
      if (whole.exit_status != 0 || whole.json_lines.empty() ||
          whole.json_lines.back()["prefs"]["jems_value"] != start + k_ad_gems_steps * k_ad_gems_step)
        return fail("unkilled, the video's 20 gems did not end as the balance plus 20:\n" +
                    whole.stderr_text);
      gift_probed_ = true;
    }
    const KillMoment moment{.after_lines = pick(before_press + k_video_frames - 10,
                                                before_press + k_video_frames + k_gift_frames + 10),
                            .pause_us = pick(0, 300)};
    const KilledRun run = run_and_kill(sandbox_, script.text(), flags, moment);
    if (!check_run(run)) return false;
    const std::optional<StoredState> stored = reopen();
    if (!stored) return fail("the store was set aside after a kill");
    const int balance = stored->values.at("jems_value").value_or(-1);
    const std::string what = "kill " + std::to_string(index) + ": the shop's video gift from " +
                             std::to_string(start) + " gems" + moment_text(moment) + ": balance " +
                             std::to_string(balance);
    return report(what,
                  count_fault(run, script, before_press, start, k_ad_gems_step, k_ad_gems_steps, balance),
                  start, start + k_ad_gems_steps * k_ad_gems_step, balance);
  }

  // What the killed first start left in the folder, for the summary.
  void count_leftovers() {
    bool store = false, building = false;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(sandbox_.data_dir(), ec)) {
      const std::string name = entry.path().filename().string();
      store = store || name == "prefs.sqlite3";
      building = building || name.starts_with("prefs.sqlite3.new-");
    }
    ++(store ? left_store_ : building ? left_building_ : left_no_store_);
  }

  bool kill_first_start(int index) {
    std::error_code ec;
    std::filesystem::remove_all(sandbox_.data_dir(), ec);
    const bool folder_made = pick(0, 1) == 1;
    if (folder_made) std::filesystem::create_directories(sandbox_.data_dir());
    // Timed from the start: the store is made within the first few milliseconds, the first frames follow.
    const KillMoment moment{.after_lines = 0, .pause_us = pick(0, k_start_up_us)};
    const KilledRun killed = run_and_kill(sandbox_, "frames 100000\n", {}, moment);
    if (!killed.killed)
      return fail("the first start ended before the kill, with status " + std::to_string(killed.exit_status) +
                  ":\n" + killed.stderr_text);
    ++first_starts_;
    count_leftovers();

    const int gems = pick(0, 1000);
    // A whole boot, so the store holds what the game writes at its start, as the next family's boot finds it.
    const GameRun next =
        sandbox_.run_scenario("wait 6\npref jems_value " + std::to_string(gems) + "\ndump\n");
    const std::string what = "kill " + std::to_string(index) + ": first start on " +
                             (folder_made ? "an empty folder" : "no folder") + moment_text(moment);
    std::cout << what << "\n";
    if (next.exit_status != 0 || next.json_lines.size() != 1)
      return fail(what + ": the next start failed, with status " + std::to_string(next.exit_status) + ":\n" +
                  next.stderr_text);
    if (next.stderr_text.find("skyduo: ") != std::string::npos)
      return fail(what + ": the next start reported on the store:\n" + next.stderr_text);
    const std::optional<StoredState> store = reopen();
    if (!store) return fail(what + ": the store was set aside");
    if (store->values.at("jems_value") != gems)
      return fail(what + ": the next start did not save: the store holds " + describe(store->values));
    return true;
  }

  const Probe& probe(int level, const Ending& ending) {
    const auto key = std::make_pair(level, std::string(ending.name));
    if (auto found = probes_.find(key); found != probes_.end()) return found->second;
    // The probe runs the same journey without a kill or a press and dumps every frame.
    Script script = journey(level);
    script.frame_and_dump(k_frames_to_win);
    GameSandbox sandbox;
    const GameRun run = sandbox.run_scenario(script.text(), ending.flags);
    Probe found;
    for (size_t i = 0; i < run.json_lines.size(); ++i)
      if (panel_open(run.json_lines[i])) {
        found.panel_dump = static_cast<int>(i);
        found.won = run.json_lines[i]["counters"]["collected_coins"].get<int>();
        break;
      }
    if (ending.doubled) found.won *= 2;
    // The first dump is the boot's, before the journey's balance is written.
    for (size_t i = 1; i < run.json_lines.size(); ++i)
      found.most_paid =
          std::max(found.most_paid, run.json_lines[i]["prefs"]["jems_value"].get<int>() - start_gems_);
    return probes_[key] = found;
  }

  Script journey(int level) {
    Script script;
    boot(script);
    script.line("pref jems_value " + std::to_string(start_gems_));
    script.line("pref last_played_level " + std::to_string(level));
    script.line("press Start_Button", 2);
    script.line("wait 1.5", 90);
    script.line("bot steer on");
    return script;
  }

  bool kill_count_up(int index) {
    const int level = k_levels[pick(0, std::size(k_levels) - 1)];
    const Ending& ending = k_endings[pick(0, std::size(k_endings) - 1)];
    start_gems_ = pick(0, 1000);
    const Probe& reference = probe(level, ending);
    std::string what = "kill " + std::to_string(index) + ": level " + std::to_string(level) + " " +
                       ending.name + " from " + std::to_string(start_gems_) + " gems";
    if (reference.panel_dump < 0) return fail(what + ": the autopilot did not win the level");
    if (reference.most_paid > reference.won)
      return fail(what + ": unkilled, the game paid " + std::to_string(reference.most_paid) +
                  " gems for a level that won " + std::to_string(reference.won));

    Script script = journey(level);
    // The journey's own dumps start at the same place as the probe's, so the panel opens at the same one.
    const int panel = reference.panel_dump;
    script.frame_and_dump(panel - script.dumps() + 1 + k_settle_frames);
    const int counting_from = script.dumps() - 1;
    if (ending.press) script.line(std::string("press ") + ending.press, 2);
    script.frame_and_dump(ending.video_frames + 2 * reference.won + k_margin_frames);
    const int first = (ending.press ? counting_from : panel) + ending.video_frames;
    const KillMoment moment{.after_lines = pick(first - 2, first + 2 * reference.won + 10),
                            .pause_us = pick(0, 300)};
    const KilledRun run = run_and_kill(sandbox_, script.text(), ending.flags, moment);
    if (!check_run(run)) return false;
    const std::optional<StoredState> stored = reopen();
    if (!stored) return fail("the store was set aside after a kill");

    const int start = start_gems_;
    const int balance = stored->values.at("jems_value").value_or(-1);
    const int stored_level = stored->values.at("last_played_level").value_or(0);
    const bool raised = stored_level == level + 1;
    what += moment_text(moment) + ": balance " + std::to_string(balance) + ", owed " +
            std::to_string(stored->owed) + ", level " + std::to_string(stored_level);
    // From the first dump after the journey's balance is written; the count pays one gem a step.
    std::optional<std::string> fault = count_fault(run, script, 1, start, 1, reference.won, balance);
    if (!fault && stored_level != level && stored_level != level + 1)
      fault = "the level was raised more than once";
    if (!fault && balance > start && !raised) fault = "gems were paid for a level not yet completed";
    if (!fault && run.json_lines.back()["prefs"]["last_played_level"] == level + 1 && !raised)
      fault = "the level the game showed was lost";
    if (!fault) fault = reward_fault(run, ending, reference.won, raised, balance + stored->owed - start);
    return report(what, fault, start, start + reference.won, balance);
  }

  static constexpr int k_frames_to_win = 60 * 40;
  static constexpr int k_start_up_us = 60000;
  static constexpr int k_video_frames = static_cast<int>(k_rewarded_seconds * 60.0);
  static constexpr int k_gift_frames = static_cast<int>(k_ad_gems_steps * k_ad_gems_step_seconds * 60.0) + 10;

  std::mt19937 rng_;
  std::string only_;
  GameSandbox sandbox_;
  std::optional<StoreState> expected_boot_;
  std::map<std::pair<int, std::string>, Probe> probes_;
  bool gift_probed_ = false;
  int mid_count_ = 0;
  int first_starts_ = 0;
  int left_no_store_ = 0;
  int left_building_ = 0;
  int left_store_ = 0;
  int start_gems_ = 0;
};

}  // namespace
}  // namespace sky::test

int main(int argc, char** argv) {
  CLI::App app{"SIGKILL the game while it counts gems in or out and check the store it leaves"};
  int kills = 30;
  unsigned seed = 1;
  std::string only;
  app.add_option("--kills", kills, "how many runs to kill")->check(CLI::PositiveNumber);
  app.add_option("--seed", seed, "picks the cases, the balances and the moments");
  app.add_option("--only", only, "one family of cases")
      ->check(CLI::IsMember({"purchase", "count_up", "gift", "first_start"}));
  CLI11_PARSE(app, argc, argv);
  sky::set_log_echo(false);
  return sky::test::KillLoop(seed, only).run(kills) ? 0 : 1;
}

/*
 * Turns scenario text into a list of typed commands, or into one error message. parse_scenario()
 * cuts the text into lines, split_words() cuts a line into words, and parse_words() checks them
 * and builds the action. The first bad line ends the parse, and commands parsed before it stay in
 * the result, so a caller must look at the error before using the list. The runner relies on the
 * fixed word choices checked here and does not check them again.
 */
#include "app/scenario.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "base/plain_file.h"

namespace sky {
namespace {

using namespace scenario;

// Splits a line into words; a double-quoted word keeps its spaces exactly. `#` outside quotes ends the line.
std::optional<std::vector<std::string>> split_words(std::string_view line, std::string& error) {
  // An empty list means a blank or comment-only line; nullopt means the line is malformed and the
  // error text is set.
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    const char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      // There is no escape character, so a quoted word cannot contain a quote. A pair of quotes
      // with nothing between them still makes a word, an empty one, and it counts towards the
      // command's word count.
      const size_t end = line.find('"', i + 1);
      if (end == std::string_view::npos) {
        error = "unterminated quoted name";
        return std::nullopt;
      }
      words.emplace_back(line.substr(i + 1, end - i - 1));
      i = end + 1;
    } else {
      // A quote only opens a quoted word at the word's start: a"b c" splits into a"b and c". A #
      // ends the word at once, so "wait 2#x" reads as wait and 2.
      size_t end = i;
      while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' &&
             line[end] != '#')
        ++end;
      words.emplace_back(line.substr(i, end - i));
      i = end;
    }
  }
  return words;
}

// Decimal only, as from_chars reads it; the browser build's library (libc++ 13) has no floating-point
// from_chars, so those go through strtof/strtod once the forms they would take beyond that (a leading
// '+', hexadecimal) are turned away. Words hold no spaces, and the game never changes the "C" locale.
template <class T>
std::optional<T> number(const std::string& word) {
  T value{};
  const char* end = word.data() + word.size();
  if constexpr (std::is_floating_point_v<T>) {
    if (word.empty() || word[0] == '+' || word.find_first_of("xX") != std::string::npos) return std::nullopt;
    // strtof and strtod set errno on a range error but do not clear it on success, so an old value
    // left here would reject a good number.
    errno = 0;
    char* stop = nullptr;
    if constexpr (std::is_same_v<T, float>)
      value = std::strtof(word.c_str(), &stop);
    else
      value = std::strtod(word.c_str(), &stop);
    // The whole word must be used up, so "2s" fails; 1e999 fails on range, and "inf" and "nan"
    // fail as not finite.
    if (errno != 0 || stop != end || !std::isfinite(value)) return std::nullopt;
  } else {
    auto [ptr, ec] = std::from_chars(word.data(), end, value);
    // "2.5" stops at the point and is turned away as a whole number; a value too large for the
    // type comes back as an error, not wrapped.
    if (ec != std::errc() || ptr != end) return std::nullopt;
  }
  return value;
}

// The match is exact, including case: "Left" is a key but "left" is not.
bool one_of(const std::string& word, std::initializer_list<const char*> choices) {
  for (const char* choice : choices)
    if (word == choice) return true;
  return false;
}

// Parses one command's words, or says what is wrong with them.
std::variant<ScenarioAction, std::string> parse_words(const std::vector<std::string>& w) {
  // The list must hold at least one word; parse_scenario() skips empty ones before calling.
  const std::string& verb = w[0];
  const size_t n = w.size();
  // Gives the error text when the word count, verb included, is wrong. It has to run before the
  // arguments are indexed, since that is what keeps w[1] and up in range.
  auto arity = [&](size_t expected, const char* form) -> std::optional<std::string> {
    if (n != expected) return std::string("expected '") + form + "'";
    return std::nullopt;
  };

  if (verb == "wait") {
    if (auto e = arity(2, "wait S")) return *e;
    auto s = number<double>(w[1]);
    if (!s || *s < 0) return "wait takes a number of seconds >= 0, got '" + w[1] + "'";
    return Wait{*s};
  }
  if (verb == "frames") {
    if (auto e = arity(2, "frames N")) return *e;
    auto count = number<int>(w[1]);
    if (!count || *count < 0) return "frames takes a whole number >= 0, got '" + w[1] + "'";
    return Frames{*count};
  }
  if (verb == "press") {
    if (auto e = arity(2, "press OP")) return *e;
    // The name is not checked here, because whether such a button exists depends on the screen at
    // the time the runner reaches the command.
    return Press{w[1]};
  }
  if (verb == "key") {
    if (auto e = arity(3, "key down|up K")) return *e;
    if (!one_of(w[1], {"down", "up"})) return "key takes down or up, got '" + w[1] + "'";
    if (!one_of(w[2], {"A", "D", "Left", "Right"})) return "key K is A, D, Left or Right, got '" + w[2] + "'";
    return Key{w[2], w[1] == "down"};
  }
  if (verb == "touch") {
    // The form depends on w[1], so its presence is checked before the exact count: 3 words for up,
    // 5 for down and move.
    if (n < 2) return "expected 'touch down|move ID X Y' or 'touch up ID'";
    const bool up = w[1] == "up";
    if (!up && !one_of(w[1], {"down", "move"})) return "touch takes down, move or up, got '" + w[1] + "'";
    if (auto e = arity(up ? 3 : 5, up ? "touch up ID" : "touch down|move ID X Y")) return *e;
    auto id = number<int>(w[2]);
    if (!id || *id < 0) return "touch ID is a whole number >= 0, got '" + w[2] + "'";
    if (up) return TouchUp{*id};
    auto x = number<float>(w[3]);
    auto y = number<float>(w[4]);
    // Negative and fractional positions pass; only words that are not finite numbers are refused.
    if (!x || !y) return "touch X Y are window pixels, got '" + w[3] + " " + w[4] + "'";
    if (w[1] == "down") return TouchDown{*id, *x, *y};
    return TouchMove{*id, *x, *y};
  }
  if (verb == "joystick") {
    // The length test comes first so that a bare "joystick" reaches the general message below
    // instead of reading past the list.
    if (n >= 2 && w[1] == "attach") {
      if (auto e = arity(3, "joystick attach \"NAME\"")) return *e;
      return JoystickAttach{w[2]};
    }
    if (n >= 2 && w[1] == "hat") {
      if (auto e = arity(3, "joystick hat left|right|centered")) return *e;
      if (!one_of(w[2], {"left", "right", "centered"}))
        return "joystick hat takes left, right or centered, got '" + w[2] + "'";
      return JoystickHat{w[2]};
    }
    if (n >= 2 && w[1] == "button") {
      if (auto e = arity(4, "joystick button N down|up")) return *e;
      auto number_of = number<int>(w[2]);
      if (!number_of || *number_of < 1 || *number_of > 32)
        return "joystick button N counts from 1 to 32, got '" + w[2] + "'";
      if (!one_of(w[3], {"down", "up"})) return "joystick button takes down or up, got '" + w[3] + "'";
      return JoystickButton{*number_of, w[3] == "down"};
    }
    return "expected 'joystick attach|hat|button ...'";
  }
  if (verb == "pref") {
    if (auto e = arity(3, "pref KEY VALUE")) return *e;
    auto value = number<int>(w[2]);
    if (!value) return "pref VALUE is a signed 32-bit whole number, got '" + w[2] + "'";
    return Pref{w[1], *value};
  }
  if (verb == "network") {
    if (auto e = arity(2, "network offline|lan|carrier")) return *e;
    if (!one_of(w[1], {"offline", "lan", "carrier"}))
      return "network takes offline, lan or carrier, got '" + w[1] + "'";
    return Network{w[1]};
  }
  if (verb == "ads") {
    if (auto e = arity(2, "ads fill|nofill|auto")) return *e;
    // The runner dereferences the mode looked up from this word without a test, so a choice added
    // here must also be known to ad_mode_from_name().
    if (!one_of(w[1], {"fill", "nofill", "auto"}))
      return "ads takes fill, nofill or auto, got '" + w[1] + "'";
    return Ads{w[1]};
  }
  if (verb == "ad") {
    if (auto e = arity(2, "ad finish|close")) return *e;
    if (w[1] == "finish") return AdFinish{};
    if (w[1] == "close") return AdClose{};
    return "ad takes finish or close, got '" + w[1] + "'";
  }
  if (verb == "bot") {
    // The count is tested first, and the short circuit keeps w[1] and w[2] from being read on a
    // shorter line.
    if (n != 3 || w[1] != "steer" || !one_of(w[2], {"on", "off"})) return "expected 'bot steer on|off'";
    return BotSteer{w[2] == "on"};
  }
  if (verb == "dump") {
    if (auto e = arity(1, "dump")) return *e;
    return Dump{};
  }
  if (verb == "object") {
    if (auto e = arity(2, "object NAME")) return *e;
    return Object{w[1]};
  }
  if (verb == "screenshot") {
    if (auto e = arity(2, "screenshot FILE")) return *e;
    return Screenshot{w[1]};
  }
  if (verb == "stats") {
    if (n != 2 || w[1] != "restart") return "expected 'stats restart'";
    return StatsRestart{};
  }
  return "unknown command '" + verb + "'";
}

}  // namespace

ScenarioParse parse_scenario(std::string_view text) {
  ScenarioParse result;
  int line_number = 0;
  size_t start = 0;
  // For the last line, end is the text's size, so start becomes size + 1 and the loop stops. Text
  // ending in a newline gives one more, empty line, which is skipped.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(start, end - start);
    // Counted before blank and comment lines are skipped, so reported numbers match the file as an
    // editor shows it.
    ++line_number;
    start = end + 1;

    std::string error;
    auto words = split_words(line, error);
    if (!words) {
      result.error = "line " + std::to_string(line_number) + ": " + error;
      return result;
    }
    if (words->empty()) continue;
    auto parsed = parse_words(*words);
    if (auto* reason = std::get_if<std::string>(&parsed)) {
      result.error = "line " + std::to_string(line_number) + ": " + *reason;
      return result;
    }
    result.commands.push_back({line_number, std::get<ScenarioAction>(std::move(parsed))});
  }
  return result;
}

ScenarioParse load_scenario_file(const std::filesystem::path& path) {
  std::string reason;
  const std::optional<std::string> text =
      read_plain_file(path, k_max_scenario_bytes, "scenario file", reason);
  if (!text) return {.commands = {}, .error = "cannot read " + path.string() + ": " + reason};
  return parse_scenario(*text);
}

}  // namespace sky

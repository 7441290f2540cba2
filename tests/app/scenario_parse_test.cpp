/*
 * Fixes the text format of scenarios, both what is accepted and how mistakes are reported.
 * parse_scenario turns the text into a list of commands, each with its source line and a variant
 * holding the typed action, or else sets an error that names the line and the reason. One test
 * reads a text with many kinds of command, and the other goes through a table of faulty texts.
 */
#include <gtest/gtest.h>

#include "app/scenario.h"

namespace sky {
namespace {

TEST(ScenarioParse, ReadsEveryCommandOfTheContract) {
  const auto parse = parse_scenario(
      "# a comment\n"
      "wait 4.2\n"
      "frames 3\n"
      "press ShopButtonScript.CloseButton\n"
      "key down D   # trailing comment\n"
      "touch down 0 100 200\n"
      "touch move 0 120.5 200\n"
      "touch up 0\n"
      "joystick attach \"Microntek              USB Joystick          \"\n"
      "joystick hat left\n"
      "joystick button 4 down\n"
      "pref last_played_level 7\n"
      "network offline\n"
      "ads nofill\n"
      "ad finish\n"
      "ad close\n"
      "bot steer on\n"
      "dump\n"
      "object PLayer_Left\n"
      "screenshot out.png\n"
      "stats restart\n"
      "\n");
  ASSERT_EQ(parse.error, "");
  // The text has 22 lines; the comment at the top and the blank line at the end give no command.
  // The check is fatal because fixed positions in the list are read below.
  ASSERT_EQ(parse.commands.size(), 20u);
  EXPECT_EQ(parse.commands[0].line, 2);
  EXPECT_DOUBLE_EQ(std::get<scenario::Wait>(parse.commands[0].action).seconds, 4.2);
  EXPECT_EQ(std::get<scenario::Press>(parse.commands[2].action).operation, "ShopButtonScript.CloseButton");
  // This line ends in a comment, which has to be dropped before the arguments are counted.
  EXPECT_TRUE(std::get<scenario::Key>(parse.commands[3].action).down);
  EXPECT_FLOAT_EQ(std::get<scenario::TouchMove>(parse.commands[5].action).x, 120.5f);
  // The joystick's layout name keeps its spaces exactly; its spacing is what binds the action map.
  EXPECT_EQ(std::get<scenario::JoystickAttach>(parse.commands[7].action).name,
            "Microntek              USB Joystick          ");
  EXPECT_EQ(std::get<scenario::JoystickButton>(parse.commands[9].action).number, 4);
  EXPECT_EQ(std::get<scenario::Pref>(parse.commands[10].action).value, 7);
  EXPECT_TRUE(std::holds_alternative<scenario::StatsRestart>(parse.commands.back().action));
  EXPECT_EQ(parse.commands.back().line, 21);
}

TEST(ScenarioParse, NamesTheLineAndTheReason) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"wait 1\nfly away\n", "line 2: unknown command 'fly'"},
      {"wait -1", "line 1: wait takes a number of seconds >= 0, got '-1'"},
      {"wait soon", "line 1: wait takes a number of seconds >= 0, got 'soon'"},
      {"wait nan", "line 1: wait takes a number of seconds >= 0, got 'nan'"},
      {"wait inf", "line 1: wait takes a number of seconds >= 0, got 'inf'"},
      {"touch down 0 nan 10", "line 1: touch X Y are window pixels, got 'nan 10'"},
      {"touch move 0 10 -inf", "line 1: touch X Y are window pixels, got '10 -inf'"},
      {"touch down 0 1e39 10", "line 1: touch X Y are window pixels, got '1e39 10'"},
      {"frames 2.5", "line 1: frames takes a whole number >= 0, got '2.5'"},
      {"key down W", "line 1: key K is A, D, Left or Right, got 'W'"},
      {"key press A", "line 1: key takes down or up, got 'press'"},
      {"touch down 0 10", "line 1: expected 'touch down|move ID X Y'"},
      {"touch up -1", "line 1: touch ID is a whole number >= 0, got '-1'"},
      {"joystick attach \"Microntek", "line 1: unterminated quoted name"},
      {"joystick hat up", "line 1: joystick hat takes left, right or centered, got 'up'"},
      {"joystick button 0 down", "line 1: joystick button N counts from 1 to 32, got '0'"},
      {"pref jems_value 99999999999",
       "line 1: pref VALUE is a signed 32-bit whole number, got '99999999999'"},
      {"network wifi", "line 1: network takes offline, lan or carrier, got 'wifi'"},
      {"ad skip", "line 1: ad takes finish or close, got 'skip'"},
      {"bot steer maybe", "line 1: expected 'bot steer on|off'"},
      {"dump now", "line 1: expected 'dump'"},
      {"stats reset", "line 1: expected 'stats restart'"},
      {"\n\n# only comments\nobject", "line 4: expected 'object NAME'"},
  };
  // The whole message is compared, so a change of wording in the parser has to be made in this
  // table as well.
  for (const Case& c : cases) {
    const auto parse = parse_scenario(c.text);
    EXPECT_EQ(parse.error, c.error) << c.text;
  }
}

}  // namespace
}  // namespace sky

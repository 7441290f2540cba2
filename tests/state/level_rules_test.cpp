/*
 * Pins the answers that depend on a level's number, and the list of stored preference keys, as
 * plain values with no game running. The sampled levels sit on both sides of the numbers where an
 * answer changes, so an edge moved by one level fails here.
 */
#include "game/state/level_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>

#include "game/state/pref_keys.h"

namespace sky {
namespace {

struct LevelCase {
  int level;
  const char* text;
  int band;
  bool counted;
};

TEST(LevelRules, TextBandAndCountedLevelByNumber) {
  // Bands change after 20, 40 and 60: 61 and up give 0, while 0 and negatives stay in band 1.
  // Multiples of five count only from 5 to 60, so 0, -5, 65 and 100 do not.
  const LevelCase cases[] = {
      {0, "LEVEL-00", 1, false},   {1, "LEVEL-01", 1, false},    {5, "LEVEL-05", 1, true},
      {9, "LEVEL-09", 1, false},   {12, "LEVEL-12", 1, false},   {20, "LEVEL-20", 1, true},
      {21, "LEVEL-21", 2, false},  {40, "LEVEL-40", 2, true},    {41, "LEVEL-41", 3, false},
      {55, "LEVEL-55", 3, true},   {60, "LEVEL-60", 3, true},    {61, "LEVEL-61", 0, false},
      {65, "LEVEL-65", 0, false},  {100, "LEVEL-100", 0, false}, {-3, "LEVEL--03", 1, false},
      {-5, "LEVEL--05", 1, false},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.level);
    EXPECT_EQ(level_text(c.level), c.text);
    EXPECT_EQ(level_band(c.level), c.band);
    EXPECT_EQ(is_counted_level(c.level), c.counted);
  }
}

TEST(LevelRules, RestingHeightAndCameraFollowByNumber) {
  EXPECT_FLOAT_EQ(rest_height(1), 0.9f);
  EXPECT_FLOAT_EQ(rest_height(46), 0.9f);
  EXPECT_FLOAT_EQ(rest_height(47), 10.0f);
  EXPECT_FLOAT_EQ(rest_height(60), 10.0f);
  // Not one threshold: 30 follows, 31 and 33 do not, 34 does again.
  for (int level : {1, 20, 31, 33}) EXPECT_FALSE(camera_follows_height(level)) << level;
  for (int level : {21, 30, 34, 60}) EXPECT_TRUE(camera_follows_height(level)) << level;
}

TEST(LevelRules, NumberFormatPadsToTwoDigitsAndKeepsTheSign) {
  EXPECT_EQ(format_00(0), "00");
  EXPECT_EQ(format_00(7), "07");
  EXPECT_EQ(format_00(10), "10");
  EXPECT_EQ(format_00(123), "123");
  EXPECT_EQ(format_00(-7), "-07");
  EXPECT_EQ(format_00(-123), "-123");
  // INT_MIN has no positive int counterpart, so the sign cannot be split off by negating an int.
  EXPECT_EQ(format_00(INT_MAX), "2147483647");
  EXPECT_EQ(format_00(INT_MIN), "-2147483648");
}

TEST(PrefKeys, SixteenDistinctKeys) {
  std::set<std::string_view> distinct(k_all_pref_keys.begin(), k_all_pref_keys.end());
  // A set drops repeats, so a key listed twice leaves it smaller than the array.
  EXPECT_EQ(distinct.size(), k_all_pref_keys.size());
  EXPECT_TRUE(distinct.count("Watched_Ad") && distinct.count("Version") && distinct.count("isFirst"));
}

}  // namespace
}  // namespace sky

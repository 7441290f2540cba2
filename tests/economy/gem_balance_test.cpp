// The balance at the top of the int range: every way gems come in (a won level's count-up, the 20 of a
// win without gems, the flat gift when nothing is left to count, the shop's 20-gem video) stops at
// 2,147,483,647 and never wraps negative, while a sum below the top stays exact.
#include <algorithm>
#include <climits>

#include "game/ui_root/gem_count_up.h"
#include "game/ui_root/revive_and_gem_offers.h"
#include "rewards_fixture.h"

namespace sky::test {
namespace {

enum class Income { count_up, gift_at_count_up, video_gift };

struct TopCase {
  const char* name;
  int balance;
  Income income;
  int gems;  // the run's gems, for a count-up
  int expected;
};
void PrintTo(const TopCase& c, std::ostream* out) {
  *out << c.name;
}

const TopCase k_top_cases[] = {
    {"CountUpBelowTheTop", INT_MAX - 30, Income::count_up, 12, INT_MAX - 18},
    {"CountUpToTheTop", INT_MAX - 12, Income::count_up, 12, INT_MAX},
    {"CountUpPastTheTop", INT_MAX - 5, Income::count_up, 12, INT_MAX},
    {"FastCountUpFromTheTop", INT_MAX, Income::count_up, 61, INT_MAX},
    {"WinWithoutGemsPastTheTop", INT_MAX - 1, Income::count_up, 0, INT_MAX},
    {"GiftAtCountUpPastTheTop", INT_MAX - 3, Income::gift_at_count_up, 0, INT_MAX},
    {"VideoGiftPastTheTop", INT_MAX - 7, Income::video_gift, 0, INT_MAX},
    {"VideoGiftFromTheTop", INT_MAX, Income::video_gift, 0, INT_MAX},
};

class BalanceAtTheTopTest : public RewardsTest, public ::testing::WithParamInterface<TopCase> {
 protected:
  // The balance after every frame until the income has been paid.
  std::vector<int> earn(const TopCase& c) {
    switch (c.income) {
      case Income::count_up:
        win_level(6, c.gems);
        press("nothanks_button");
        return count_up();
      case Income::gift_at_count_up:
        win_level(6, 4);
        PointScript::collected_coins = 0;  // nothing left to count when it starts
        root->game_object().get<AddCollectedCoins>()->Add_Points();
        return count_up();
      case Income::video_gift: {
        auto& offers = root->game_object().add<WatchAdButtonScript>();
        frames(1);
        offers.UserGet20Diamond();
        return balances_until([] { return false; }, 60);
      }
    }
    return {};
  }
};

TEST_P(BalanceAtTheTopTest, StopsAtTheLargestIntAndNeverWraps) {
  const TopCase& c = GetParam();
  set(k_jems_value, c.balance);
  const std::vector<int> seen = earn(c);
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "a step took the balance down";
  EXPECT_GE(seen.front(), c.balance);
  EXPECT_EQ(pref(k_jems_value), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Incomes, BalanceAtTheTopTest, ::testing::ValuesIn(k_top_cases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace sky::test

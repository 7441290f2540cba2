// The notice that progress is not being saved, on the boot scene's UI root over a store whose saving the
// test switches off and on: it is told once each time saving stops, goes when saving comes back, and
// waits for the loading screen to end.
#include <gtest/gtest.h>

#include "game/scenes/boot_scene.h"
#include "game/services/loading_screen.h"
#include "game/services/saving_notice.h"
#include "platform/ui/ui.h"
#include "tests/doubles/failing_pref_store.h"
#include "tests/game_ui/fixture.h"

namespace sky::test {
namespace {

class SavingNoticeTest : public GameUiTest {
 protected:
  explicit SavingNoticeTest(bool saves_at_start = true) {
    store.saves = saves_at_start;
    world.services().prefs = &store;
    world.services().ui = &ui;
    world.add_system(ui);
    world.scenes().add(0, build_boot_scene);
    world.load_scene(0);
  }

  bool told() { return world.find("SavingNoticeToast") != nullptr; }

  FailingPrefStore store;
  Ui ui{UiDesc{.window_size = {540, 960}, .headless = true}};
};

TEST_F(SavingNoticeTest, TellsOnceEachTimeSavingStopsAndGoesWhenItComesBack) {
  run_for(k_loading_seconds + 0.5);
  EXPECT_FALSE(told());

  store.saves = false;
  frames(1);
  EXPECT_TRUE(told());
  run_for(k_saving_notice_seconds - 0.5);
  EXPECT_TRUE(told());
  run_for(1.0);
  EXPECT_FALSE(told()) << "the notice stays only a few seconds";
  run_for(30.0);
  EXPECT_FALSE(told()) << "told once while saving stays stopped";

  store.saves = true;
  frames(1);
  store.saves = false;
  frames(1);
  EXPECT_TRUE(told()) << "saving came back and stopped anew";
  run_for(1.0);
  store.saves = true;
  frames(1);
  EXPECT_FALSE(told()) << "gone as soon as saving is back";
  store.saves = false;
  frames(1);
  run_for(k_saving_notice_seconds - 0.5);
  EXPECT_TRUE(told()) << "the earlier showing's countdown does not cut this one short";
}

class SavingNoticeFromTheStart : public SavingNoticeTest {
 protected:
  SavingNoticeFromTheStart() : SavingNoticeTest(false) {}
};

TEST_F(SavingNoticeFromTheStart, ShowsWhenTheLoadingScreenEnds) {
  run_for(k_loading_seconds - 0.5);
  EXPECT_FALSE(told()) << "the loading screen covers everything";
  run_for(1.0);
  EXPECT_TRUE(told());
}

}  // namespace
}  // namespace sky::test

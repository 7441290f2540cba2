#pragma once
// `AddCollectedCoins`, on "UI": the count-up that moves the run's gems (`PointScript.collected_coins`, C)
// into the balance one gem at a time, each stored at once, with the gem animation ("collect" = 1) and the
// tally sound, then shows the next-level button. The pace is chosen once from C at the start; C is read
// again at every step, so a doubling that arrives meanwhile is paid in full. A run whose C is exactly 0
// gets a flat gift of 20 in ten steps of 2 and no sound.
// What the count-up pays is owed before it starts: the finish owes the level's gems in the write that
// raises the level, a doubling earned before the count-up ends owes the rest, and every step stores the
// gem with what is still owed; its first start in a process settles what a killed game left owed.
// It does not stop the tally sound or reset "collect" (the next level's load does that).
// Library: sky_ui_root.
#include "engine/ref.h"
#include "engine/world.h"
#include "game/services/sound_manager.h"
#include "platform/ui/animator.h"

namespace sky {

class Watch2Multiply;

// Seconds between gems for a count-up of `coins`: 0.02 up to 30, 0.005 up to 60, 0.0001 above.
double count_up_wait(int coins);

class AddCollectedCoins final : public ComponentOf<AddCollectedCoins> {
 public:
  explicit AddCollectedCoins(Animator* collect = nullptr) : collectDiamond(collect) {}

  Ref<Watch2Multiply> watch2Multiply;
  Ref<SoundManager> soundManager;
  Ref<Animator> collectDiamond;

  // Finds the choices on "UI" and the sound manager, and pays what the last game left owed.
  void start() override;
  // Looks for the sound manager again while it is missing.
  void update() override;

  // Starts the count-up `time` seconds from now.
  void WaitAndRun(float time);
  // Starts the gem animation and the count-up now.
  void Add_Points();

  // The level is won: stores `next_level` as the level to play and owes the run's gems (20 when it has
  // none), in one write.
  void OweWonLevel(int next_level);
  // The doubling is earned: while the count-up still has to end, it owes the run's gems once more.
  void OweDoubling();

 private:
  Routine WaitAndRunSequence(float time);
  Routine Wait_Micro();
  void count_in(int gems);

  int unpaid_ = 0;         // owed gems of the won level that the count-up has not counted yet
  bool counting_ = false;  // a won level's count-up is yet to end
};

}  // namespace sky

// Level 1 in the browser: real touch drags sent through the DevTools protocol steer each ball from its
// own half of the screen; the autopilot wins the level through a scenario file and its gems are paid.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {in_browser, json_lines, k_fixed, k_phone, open_game, run_lines, wait_for_exit, wait_for_start} from './browser.mjs';

const x_of = (dump, side) => dump.player[side][0];

// A finger dragged sideways on one half, a frame after each step, as a player's thumb moves.
async function drag(game, from_x, to_x) {
  const y = k_phone.height * 0.7;
  const steps = 6;
  await game.page.touchscreen.touchStart(from_x, y);
  await run_lines(game, 'frames 2');
  for (let i = 1; i <= steps; ++i) {
    await game.page.touchscreen.touchMove(from_x + ((to_x - from_x) * i) / steps, y);
    await run_lines(game, 'frames 2');
  }
  await game.page.touchscreen.touchEnd();
  const [after] = await run_lines(game, 'frames 2\ndump');
  return after;
}

for (const dpr of [1, 2]) {
  test(`touch drags steer each ball from its own half at device pixel ratio ${dpr}`, async () => {
    await in_browser(async ({browser, url}) => {
      const game = await open_game(browser, `${url}index.html?driven&${k_fixed}`, {dpr});
      await wait_for_start(game);
      const [before] = await run_lines(game, 'wait 4.5\npress Start_Button\nwait 1.2\ndump');
      assert.equal(before.scene, 1);
      const quarter = k_phone.width / 4;
      const left_moved = await drag(game, quarter, quarter + 60);
      assert.ok(
          Math.abs(x_of(left_moved, 'left') - x_of(before, 'left')) > 0.05,
          'the left ball follows a drag on the left half');
      assert.equal(x_of(left_moved, 'right'), x_of(before, 'right'), 'the right ball stays put');
      const right_moved = await drag(game, 3 * quarter, 3 * quarter - 60);
      assert.ok(
          Math.abs(x_of(right_moved, 'right') - x_of(left_moved, 'right')) > 0.05,
          'the right ball follows a drag on the right half');
      assert.equal(x_of(right_moved, 'left'), x_of(left_moved, 'left'), 'the left ball stays put');
      assert.deepEqual(game.errors, []);
    });
  });
}

test('the autopilot wins level 1 through a scenario file and the gems reach the balance', async () => {
  await in_browser(async ({browser, url}) => {
    const game = await open_game(browser, `${url}index.html?scenario=level1_win&${k_fixed}`);
    assert.equal(await wait_for_exit(game, 180), 0);
    const [start, won, paid] = json_lines(game);
    assert.equal(start.panels.Start_Panle, true);
    assert.equal(won.flags.isGameComplete, true);
    assert.equal(won.panels.Game_Complete_Panle, true);
    const earned = won.counters.collected_coins;
    assert.ok(earned > 20, `a won level with gems picked up pays more than 20 (got ${earned})`);
    assert.equal(paid.prefs.jems_value, earned);
    assert.equal(paid.prefs.last_played_level, 2);
    assert.deepEqual(game.errors, []);
  });
});

test('a revive by a rewarded video, and the panel once every level is played', async () => {
  await in_browser(async ({browser, url}) => {
    const fixed = 'fixed-dt=0.0166667&seed=1&network=lan';
    const revive = await open_game(browser, `${url}index.html?scenario=revive&ads=fill&${fixed}`);
    await wait_for_exit(revive, 120);
    const [lost, revived] = json_lines(revive);
    assert.equal(lost.panels.Game_Over_Panle, true);
    assert.equal(lost.flags.isGameOver, true);
    assert.equal(revived.panels.Game_Over_Panle, false);
    assert.equal(revived.flags.isGameOver, false);
    assert.deepEqual(revive.errors, []);
    // One tab at a time holds the store: the next game opens once this one is closed.
    await revive.page.close();

    const last =
        await open_game(browser, `${url}index.html?scenario=last_level&level=61&ads=nofill&${fixed}`);
    await wait_for_exit(last);
    const [done] = json_lines(last);
    assert.equal(done.panels.AllCompletePanle, true);
    assert.deepEqual(last.errors, []);
  });
});

// RATE US in a browser opens the store's web page (a market link leads nowhere in a tab) in a new tab that
// has no handle on the game's page, and the game plays on.
test('RATE US opens the store\'s web page in a tab of its own', async () => {
  await in_browser(async ({browser, url}) => {
    const game = await open_game(browser, `${url}index.html?driven&level=61&${k_fixed}`);
    await wait_for_start(game);
    const pressed = run_lines(game, 'wait 5\npress AllLevelComplete.UpgradeButton\nframes 2');
    const tab =
        await browser.waitForTarget((target) => target.url().startsWith('https://'), {timeout: 30000});
    // The new tab comes to the front, and a page out of sight runs no frames.
    await game.page.bringToFront();
    await pressed;
    const session = await browser.target().createCDPSession();
    const {targetInfos} = await session.send('Target.getTargets');
    const info = targetInfos.find((target) => target.targetId === tab._targetId);
    assert.equal(info.url, 'https://play.google.com/store/apps/details?id=game.skyduo');
    assert.equal(info.canAccessOpener, false, 'opened without a handle on the game (noopener)');
    const [dump] = await run_lines(game, 'frames 2\ndump');
    assert.equal(dump.panels.AllCompletePanle, true, 'the game plays on');
    assert.deepEqual(game.errors, []);
  });
});

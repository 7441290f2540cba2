// A hidden page pauses game time and a shown one resumes it. The page's visibility is set as the
// browser sets it when its tab goes out of sight (document.hidden and the visibilitychange event);
// the frames keep running here, so what stands still is the game's own pause, not a stopped loop.
// A really hidden tab in this browser stops its animation frames altogether; that is checked too.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {in_browser, k_fixed, open_game, run_lines, wait_for_start} from './browser.mjs';

async function set_hidden(page, hidden) {
  await page.evaluate((value) => {
    Object.defineProperty(document, 'hidden', {configurable: true, get: () => value});
    Object.defineProperty(
        document, 'visibilityState', {configurable: true, get: () => (value ? 'hidden' : 'visible')});
    document.dispatchEvent(new Event('visibilitychange'));
    if (!value) {
      // The browser's own answers again.
      delete document.hidden;
      delete document.visibilityState;
    }
  }, hidden);
}

const rig_z = (dump) => dump.player.rig[2];

test('hiding the page pauses game time and showing it resumes', async () => {
  await in_browser(async ({browser, url}) => {
    const game = await open_game(browser, `${url}index.html?driven&${k_fixed}`);
    await wait_for_start(game);
    const [running] =
        await run_lines(game, 'wait 4.5\npress Start_Button\nwait 1.2\nkey down A\nframes 30\ndump');
    await set_hidden(game.page, true);
    // The frame that reads the event still runs; the pause holds from the next one on.
    const [paused] = await run_lines(game, 'frames 1\ndump');
    assert.ok(rig_z(paused) > rig_z(running));
    const [hidden] = await run_lines(game, 'frames 60\ndump');
    assert.equal(rig_z(hidden), rig_z(paused), 'the run stands still while hidden');
    assert.ok(hidden.time > paused.time, 'while the frames go on');
    await set_hidden(game.page, false);
    const [shown] = await run_lines(game, 'frames 30\ndump');
    assert.ok(rig_z(shown) > rig_z(hidden) + 1, 'the run goes on once shown');
    assert.deepEqual(game.errors, []);

    // Out of sight for real (another tab in front), the browser runs no frames: the lines wait.
    const other = await browser.newPage();
    await other.bringToFront();
    assert.equal(await game.page.evaluate(() => document.visibilityState), 'hidden');
    const pending = game.page.evaluate(() => Module.skyduoRun('frames 1\ndump').then(() => 'ran'));
    const first = await Promise.race([pending, new Promise((done) => setTimeout(() => done('held'), 1000))]);
    assert.equal(first, 'held');
    await game.page.bringToFront();
    assert.equal(await pending, 'ran');
  });
});

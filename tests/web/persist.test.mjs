// The preference store in the browser: a purchase and the settings survive a reload of the page and a
// restart of the browser on the same profile (IndexedDB under the browser's own profile folder).
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {k_fixed, launch, open_game, run_lines, scratch_profile, start_server, wait_for_start} from './browser.mjs';

const k_buy_and_set = [
  'pref jems_value 100', 'wait 4.5', 'press SettinButton', 'frames 2', 'press SoundUIManager.MusicButton',
  'press SoundUIManager.VibrateButton', 'press SoundUIManager.CloseButton', 'frames 2', 'press ShopButton',
  'wait 0.2', 'press BallsShopScript.Ball_01', 'wait 1.5', 'press ShopButtonScript.CloseButton', 'frames 2',
  'dump'
].join('\n');

function assert_kept(prefs, when) {
  assert.equal(prefs.jems_value, 40, `${when}: 60 gems paid for the ball`);
  assert.equal(prefs.ball_01_purchased, 1, `${when}: the ball is bought`);
  assert.equal(prefs.game_texture, 1, `${when}: and in use`);
  assert.equal(prefs.game_music, 1, `${when}: music off`);
  assert.equal(prefs.game_vibrate, 1, `${when}: vibration off`);
}

async function stored_prefs(browser, url) {
  const game = await open_game(browser, url);
  await wait_for_start(game);
  const [dump] = await run_lines(game, 'frames 2\ndump');
  assert.deepEqual(game.errors, []);
  return {game, prefs: dump.prefs};
}

test('a purchase and the settings survive a reload and a browser restart', async () => {
  const server = await start_server();
  const profile = scratch_profile();
  const url = `${server.url}index.html?driven&${k_fixed}`;
  let browser = await launch(profile.dir);
  try {
    const game = await open_game(browser, url);
    await wait_for_start(game);
    const [bought] = await run_lines(game, k_buy_and_set);
    assert_kept(bought.prefs, 'in the first visit');
    await game.page.evaluate(() => Module.skyduoStoreSaved());

    await game.page.reload({waitUntil: 'load'});
    game.lines.length = 0;
    await wait_for_start(game);
    const [reloaded] = await run_lines(game, 'frames 2\ndump');
    assert_kept(reloaded.prefs, 'after a reload');

    await browser.close();
    browser = await launch(profile.dir);
    const restarted = await stored_prefs(browser, url);
    assert_kept(restarted.prefs, 'after a browser restart');
  } finally {
    await browser.close();
    server.close();
    profile.remove();
  }
});

test('a fresh profile starts with an empty store', async () => {
  const server = await start_server();
  const profile = scratch_profile();
  const browser = await launch(profile.dir);
  try {
    const {prefs} = await stored_prefs(browser, `${server.url}index.html?driven&${k_fixed}`);
    assert.equal(prefs.ball_01_purchased, null);
    assert.equal(prefs.jems_value, null);
  } finally {
    await browser.close();
    server.close();
    profile.remove();
  }
});

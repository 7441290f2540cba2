// The page loads in a phone's viewport at device pixel ratio 1 and 2, with no console or page error,
// draws into a canvas of the viewport's size times the ratio, and reaches the start screen.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { start_server, launch, open_game, wait_for_exit, json_lines, scratch_profile, k_phone, k_fixed } from './browser.mjs';

for (const dpr of [1, 2]) {
  test(`the page loads and shows the start screen at device pixel ratio ${dpr}`, async (t) => {
    const server = await start_server();
    const profile = scratch_profile();
    const browser = await launch(profile.dir);
    try {
      const game = await open_game(browser, `${server.url}index.html?scenario=start&${k_fixed}`, { dpr });
      assert.equal(await wait_for_exit(game), 0);
      assert.deepEqual(game.errors, []);
      const [start] = json_lines(game);
      assert.equal(start.panels.Start_Panle, true);
      assert.equal(start.panels.LoadingScreen, false);
      const canvas = await game.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
      assert.deepEqual(canvas, [k_phone.width * dpr, k_phone.height * dpr]);
      const first = await game.page.evaluate(() => Module.skyduoFirstFrame);
      t.diagnostic(`first frame ${(first / 1000).toFixed(2)} s after navigation`);
    } finally {
      await browser.close();
      server.close();
      profile.remove();
    }
  });
}

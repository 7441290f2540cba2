// The page loads in a phone's viewport at device pixel ratio 1 and 2, with no console or page error,
// draws into a canvas of the viewport's size times the ratio, reaches the start screen (knowing the
// browser's software rasterizer for one), and follows a change of the viewport's size. An address the game
// refuses shows why on the page.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {in_browser, json_lines, k_fixed, k_phone, open_game, run_lines, wait_for_exit, wait_for_start} from './browser.mjs';

for (const dpr of [1, 2]) {
  test(`the page loads and shows the start screen at device pixel ratio ${dpr}`, async (t) => {
    await in_browser(async ({browser, url}) => {
      const game = await open_game(browser, `${url}index.html?scenario=start&${k_fixed}`, {dpr});
      assert.equal(await wait_for_exit(game), 0);
      assert.deepEqual(game.errors, []);
      const [start] = json_lines(game);
      assert.equal(start.panels.Start_Panle, true);
      assert.equal(start.panels.LoadingScreen, false);
      // SwiftShader draws on the CPU behind the browser's "WebKit WebGL": the renderer still knows it for
      // a software rasterizer, and draws the scene one sample a pixel rather than multisampled.
      assert.ok(start.log.some((line) => /renderer: .*SwiftShader/.test(line)), start.log.join('\n'));
      assert.ok(start.log.some((line) => /a software rasterizer; one sample a pixel/.test(line)));
      const canvas = await game.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
      assert.deepEqual(canvas, [k_phone.width * dpr, k_phone.height * dpr]);
      const first = await game.page.evaluate(() => Module.skyduoFirstFrame);
      t.diagnostic(`first frame ${(first / 1000).toFixed(2)} s after navigation`);

      await game.page.close();

      // A smaller phone: the canvas keeps filling the height at the same ratio.
      const driven = await open_game(browser, `${url}index.html?driven&${k_fixed}`, {dpr});
      await wait_for_start(driven);
      await driven.page.setViewport(
          {width: 450, height: 800, deviceScaleFactor: dpr, isMobile: true, hasTouch: true});
      await run_lines(driven, 'frames 3');
      const resized = await driven.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
      assert.deepEqual(resized, [450 * dpr, 800 * dpr]);
      assert.deepEqual(driven.errors, []);
    });
  });
}

// What the desktop prints on standard error when it refuses the same command line.
for (const [query, reason] of [
         ['level=abc', /^skyduo: --level: .*abc/m], ['scenario=no_such', /no_such\.scenario/]]) {
  test(`?${query} shows on the page why the game stopped`, async () => {
    await in_browser(async ({browser, url}) => {
      const game = await open_game(browser, `${url}index.html?${query}`);
      await game.page.waitForSelector('#loading-said:not([hidden])', {timeout: 60000});
      const shown = await game.page.evaluate(() => ({
                                               heading: document.getElementById('loading-text').textContent,
                                               said: document.getElementById('loading-said').innerText,
                                               screen: !document.getElementById('loading').hidden,
                                             }));
      assert.equal(shown.heading, 'STOPPED');
      assert.ok(shown.screen);
      assert.match(shown.said, reason);
      const printed = game.lines.filter((line) => line.startsWith('skyduo: ') && !/^skyduo: exit/.test(line));
      assert.ok(
          printed.length > 0 && printed.every((line) => shown.said.includes(line)),
          'every line the game printed on standard error is on the page');
    });
  });
}

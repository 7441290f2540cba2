// The loading screen: one bar, whose first 60 % count the real bytes of the font, the module and the
// packed files and whose rest follows the game's own loading screen, which the page's stays over in the
// game's font until it is done; and a download that fails (any of the three) shows why with a retry,
// which starts the game once the file comes through.
import assert from 'node:assert/strict';
import {statSync} from 'node:fs';
import {join} from 'node:path';
import {test} from 'node:test';

import {build_dir, in_browser, k_fixed, open_game, run_lines, wait_for_start} from './browser.mjs';

const bar_state = (page) => page.evaluate(() => {
  const bar = document.getElementById('loading-bar');
  return {
    percent: Number(bar.getAttribute('aria-valuenow')),
    received: Number(bar.dataset.received),
    total: Number(bar.dataset.total),
    shown: !document.getElementById('loading').hidden
  };
});

test('one loading bar goes from the downloads on through the game\'s own loading, never back', async () => {
  await in_browser(async ({browser, url}) => {
    const game = await open_game(browser, `${url}index.html?driven&${k_fixed}`, {
      // Every value the bar shows, from the first.
      before: (page) => page.evaluateOnNewDocument(() => {
        window.skyduo_bar_seen = [];
        document.addEventListener('DOMContentLoaded', () => {
          const bar = document.getElementById('loading-bar');
          new MutationObserver(() => window.skyduo_bar_seen.push(Number(bar.getAttribute('aria-valuenow'))))
              .observe(bar, {attributes: true, attributeFilter: ['aria-valuenow']});
        });
      }),
    });
    await wait_for_start(game);
    const size = ['fonts/Comfortaa-Bold.ttf', 'index.wasm', 'index.data']
                     .map((file) => statSync(join(build_dir, file)).size)
                     .reduce((a, b) => a + b);
    const started = await bar_state(game.page);
    assert.deepEqual([started.received, started.total, started.shown], [size, size, true]);
    assert.ok(started.percent >= 60 && started.percent < 70, `downloaded: ${started.percent} %`);
    const words =
        await game.page.evaluate(() => ({
                                   text: document.getElementById('loading-text').textContent,
                                   font: getComputedStyle(document.getElementById('loading-text')).fontFamily,
                                   loaded: document.fonts.check('bold 48px Comfortaa'),
                                 }));
    assert.equal(words.text, `LOADING ${started.percent} %`);
    assert.match(words.font, /^"?Comfortaa/);
    assert.ok(words.loaded, 'in the game\'s own font');

    await run_lines(game, 'wait 2');
    const halfway = await bar_state(game.page);
    assert.ok(
        halfway.shown && halfway.percent >= 75 && halfway.percent < 90, `halfway: ${halfway.percent} %`);
    const [done] = await run_lines(game, 'wait 2.5\ndump');
    assert.equal(done.panels.LoadingScreen, false);
    const ended = await bar_state(game.page);
    assert.deepEqual([ended.percent, ended.shown], [100, false], 'gone with the game\'s loading screen');
    const seen = await game.page.evaluate(() => window.skyduo_bar_seen);
    assert.ok(seen[0] < 60, `it starts with the downloads (${seen[0]} %)`);
    assert.ok(seen.every((value, i) => i === 0 || value >= seen[i - 1]), `never back: ${seen.join(' ')}`);
    assert.deepEqual(game.errors, []);
  });
});

for (const broken of ['fonts/Comfortaa-Bold.ttf', 'index.wasm', 'index.data']) {
  test(`a failed download of ${broken} shows why and a retry that starts the game`, async () => {
    await in_browser(async ({browser, url}) => {
      let failing = true;
      const game = await open_game(browser, `${url}index.html?driven&${k_fixed}`, {
        before: async (page) => {
          await page.setRequestInterception(true);
          page.on('request', (request) => {
            if (failing && request.url().endsWith(`/${broken}`))
              request.abort('connectionreset');
            else
              request.continue();
          });
        },
      });
      await game.page.waitForSelector('#loading-failed:not([hidden])', {timeout: 30000});
      const reason = await game.page.$eval('#loading-reason', (node) => node.textContent);
      assert.match(reason, new RegExp(`could not be downloaded \\(${broken.replace('.', '\\.')}: `));
      assert.equal(
          await game.page.evaluate(() => Module.skyduoFirstFrame), undefined, 'the game has not started');
      const stopped = await bar_state(game.page);
      assert.ok(stopped.shown, 'the loading screen stays up, never a blank page');
      assert.ok(stopped.percent < 100, `a failed download is not shown as complete (${stopped.percent} %)`);

      failing = false;
      game.errors.length = 0;
      await game.page.click('#retry');
      await wait_for_start(game);
      assert.ok((await bar_state(game.page)).percent >= 60, 'the bar goes on from the downloads');
      assert.deepEqual(game.errors, []);
    });
  });
}

// The loading screen: its bar counts the real bytes of the module and the packed files up to 100 %,
// and a download that fails (the module or the packed files) shows why with a retry, which starts the
// game once the file comes through.
import assert from 'node:assert/strict';
import {statSync} from 'node:fs';
import {join} from 'node:path';
import {test} from 'node:test';

import {build_dir, in_browser, k_fixed, open_game, wait_for_start} from './browser.mjs';

const bar_state = (page) => page.evaluate(() => {
  const bar = document.getElementById('loading-bar');
  return {
    percent: Number(bar.getAttribute('aria-valuenow')),
    received: Number(bar.dataset.received),
    total: Number(bar.dataset.total),
    shown: !document.getElementById('loading').hidden
  };
});

test('the loading bar counts every byte of the module and the packed files to 100 %', async () => {
  await in_browser(async ({browser, url}) => {
    const game = await open_game(browser, `${url}index.html?driven&${k_fixed}`);
    await wait_for_start(game);
    const size = statSync(join(build_dir, 'index.wasm')).size + statSync(join(build_dir, 'index.data')).size;
    assert.deepEqual(await bar_state(game.page), {percent: 100, received: size, total: size, shown: false});
    assert.deepEqual(game.errors, []);
  });
});

for (const broken of ['index.wasm', 'index.data']) {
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
      assert.equal((await bar_state(game.page)).percent, 100);
      assert.deepEqual(game.errors, []);
    });
  });
}

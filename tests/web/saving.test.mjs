// Saving never stops silently: with the site's storage full the write-back fails, the game's notice tells
// the player once "PROGRESS IS NOT BEING SAVED" and the console says why; every change made meanwhile is kept
// and lands once there is room again. With the site's data cleared during play (the database deleted and its
// connection closed under the page) the next change opens a new database and writes the whole store into it.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {in_browser, k_fixed, open_game, run_lines, wait_for_line, wait_for_start} from './browser.mjs';

const buy = (ball) => ['press ShopButton', 'wait 0.2', `press BallsShopScript.${ball}`, 'wait 1.5',
                       'press ShopButtonScript.CloseButton', 'frames 2', 'dump']
                          .join('\n');

// A full disk as this browser reports one: the transaction's requests succeed, then it aborts as it
// commits, with a QuotaExceededError. (The DevTools protocol's quota override reaches the Cache API here
// but not IndexedDB.)
function set_disk_full(page, full) {
  return page.evaluate((on) => {
    if (!window.skyduo_disk) {
      window.skyduo_disk = {full: false};
      const put = IDBObjectStore.prototype.put;
      IDBObjectStore.prototype.put = function(...args) {
        const request = put.apply(this, args);
        const transaction = this.transaction;
        if (window.skyduo_disk.full) {
          request.addEventListener('success', () => {
            Object.defineProperty(
                transaction, 'error', {value: new DOMException('Quota exceeded.', 'QuotaExceededError')});
            transaction.abort();
          });
        }
        return request;
      };
    }
    window.skyduo_disk.full = on;
  }, full);
}

// Whether the game's notice shows, a frame on.
async function notice_shown(game) {
  const [toast] = await run_lines(game, 'frames 2\nobject SavingNoticeToast');
  return toast.activeInHierarchy;
}

// A new page on the same profile, once the old one is closed: what the store holds.
async function stored(browser, url, old) {
  await old.page.close();
  const game = await open_game(browser, url);
  await wait_for_start(game);
  const [dump] = await run_lines(game, 'frames 2\ndump');
  assert.deepEqual(game.errors, []);
  return dump.prefs;
}

test(
    'a full disk: purchases are kept, the player is told once, and they land once there is room',
    async () => {
      await in_browser(async ({browser, url}) => {
        const page_url = `${url}index.html?driven&${k_fixed}`;
        const game = await open_game(browser, page_url);
        await wait_for_start(game);
        await run_lines(game, 'pref jems_value 300\nwait 4.5');
        await game.page.evaluate(() => Module.skyduoStoreSaved());

        await set_disk_full(game.page, true);
        const [full] = await run_lines(game, buy('Ball_01'));
        assert.equal(full.prefs.ball_01_purchased, 1);
        await wait_for_line(game, (line) => line.startsWith('skyduo: progress is not being saved'), 30);
        assert.ok(await notice_shown(game), 'the player is told');
        // Tried again while still full, with a gift taken meanwhile: still one line, and the notice, once
        // gone, does not come back.
        await run_lines(game, `pref jems_value ${full.prefs.jems_value + 20}\nwait 5`);
        await game.page.evaluate(() => new Promise((done) => setTimeout(done, 2500)));
        assert.equal(await notice_shown(game), false, 'told once');
        const failures = game.lines.filter((line) => line.startsWith('skyduo: progress is not being saved'));
        assert.equal(failures.length, 1, failures.join('\n'));
        assert.match(failures[0], /QuotaExceededError/);

        await set_disk_full(game.page, false);
        const [roomy] = await run_lines(game, buy('Ball_02'));
        assert.equal(roomy.prefs.ball_02_purchased, 1);
        await game.page.evaluate(() => Module.skyduoStoreSaved());
        assert.ok(game.lines.includes('skyduo: progress is saved again'));
        assert.equal(await notice_shown(game), false, 'the notice goes once saving lands');
        assert.deepEqual(game.errors, []);

        const prefs = await stored(browser, page_url, game);
        assert.equal(prefs.ball_01_purchased, 1, 'the ball bought while the disk was full');
        assert.equal(prefs.ball_02_purchased, 1, 'the ball bought after');
        assert.equal(prefs.jems_value, roomy.prefs.jems_value);
      });
    });

test('site data cleared during play: the next change writes the whole store again', async () => {
  await in_browser(async ({browser, url}) => {
    const page_url = `${url}index.html?driven&${k_fixed}`;
    const game = await open_game(browser, page_url);
    await wait_for_start(game);
    await run_lines(
        game,
        'pref jems_value 300\nwait 4.5\npress SettinButton\nframes 2\n' +
            'press SoundUIManager.MusicButton\npress SoundUIManager.CloseButton\nframes 2');
    await game.page.evaluate(() => Module.skyduoStoreSaved());

    const session = await game.page.createCDPSession();
    await session.send(
        'Storage.clearDataForOrigin', {origin: new URL(url).origin, storageTypes: 'indexeddb'});
    const [after] = await run_lines(game, 'pref jems_value 222\nframes 2\ndump');
    await game.page.evaluate(() => Module.skyduoStoreSaved());
    assert.deepEqual(game.errors, []);

    const prefs = await stored(browser, page_url, game);
    assert.equal(prefs.jems_value, 222, 'the change after the clearing');
    assert.equal(prefs.game_music, after.prefs.game_music, 'and what was stored before it');
    assert.equal(prefs.game_music, 1);
  });
});

// Two tabs of the game on one origin: the second shows "Sky Duo is open in another tab" and loads
// nothing until PLAY HERE, which takes the game over from the first (that one writes its last change and
// shows the same screen); both tabs' purchases and gifts end up in the store, through a browser restart.
// A first tab that cannot answer (frozen in the background) has the game taken from it after a few
// seconds, and writes nothing from then on.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {k_fixed, launch, open_game, run_lines, scratch_profile, start_server, wait_for_start} from './browser.mjs';

// Buys a ball in the shop from the start screen and leaves the shop; the dump after.
const buy = (ball) => ['press ShopButton', 'wait 0.2', `press BallsShopScript.${ball}`, 'wait 1.5',
                       'press ShopButtonScript.CloseButton', 'frames 2', 'dump']
                          .join('\n');

const shows_elsewhere = (game) => game.page.evaluate(() => {
  const screen = document.getElementById('elsewhere');
  return !screen.hidden && screen.textContent.includes('Sky Duo is open in another tab');
});

async function play_here(game) {
  await game.page.bringToFront();
  await game.page.click('#play-here');
}

async function with_browser(body) {
  const server = await start_server();
  const profile = scratch_profile();
  const session = {
    browser: await launch(profile.dir),
    url: `${server.url}index.html?driven&${k_fixed}`,
    profile
  };
  try {
    await body(session);
  } finally {
    await session.browser.close();
    server.close();
    profile.remove();
  }
}

test(
    'a second tab waits until PLAY HERE takes the game over, and both tabs\' purchases are kept',
    async () => {
      await with_browser(async (session) => {
        const {url, profile} = session;
        const a = await open_game(session.browser, url);
        await wait_for_start(a);
        const [a_bought] = await run_lines(a, `pref jems_value 300\nwait 4.5\n${buy('Ball_01')}`);
        assert.equal(a_bought.prefs.ball_01_purchased, 1);

        const b = await open_game(session.browser, url);
        await b.page.waitForSelector('#elsewhere:not([hidden])', {timeout: 30000});
        assert.ok(await shows_elsewhere(b));
        assert.equal(
            await b.page.evaluate(() => Module.skyduoFirstFrame), undefined,
            'the second tab has not started');

        // A gift taken in the first tab while the idle second one is hidden and shown again.
        await a.page.bringToFront();
        const [gift] =
            await run_lines(a, `pref jems_value ${a_bought.prefs.jems_value + 20}\nframes 2\ndump`);
        await a.page.evaluate(() => Module.skyduoStoreSaved());
        await b.page.bringToFront();
        await a.page.bringToFront();

        await play_here(b);
        await a.page.waitForSelector('#elsewhere:not([hidden])', {timeout: 30000});
        await wait_for_start(b);
        const [b_start] = await run_lines(b, 'wait 4.5\ndump');
        assert.equal(b_start.prefs.ball_01_purchased, 1, 'the first tab\'s purchase reached the second');
        assert.equal(b_start.prefs.jems_value, gift.prefs.jems_value, 'and its gift');
        const [b_bought] = await run_lines(b, buy('Ball_02'));
        assert.equal(b_bought.prefs.ball_02_purchased, 1);

        // Back to the first tab: it starts afresh with the second tab's purchase.
        await a.page.bringToFront();
        a.lines.length = 0;
        await Promise.all([a.page.waitForNavigation({waitUntil: 'load'}), a.page.click('#play-here')]);
        await wait_for_start(a);
        await b.page.waitForSelector('#elsewhere:not([hidden])', {timeout: 30000});
        const [a_again] = await run_lines(a, 'wait 4.5\ndump');
        assert.deepEqual(a_again.prefs, b_bought.prefs, 'the first tab plays on from where the second left');
        assert.deepEqual([...a.errors, ...b.errors], []);

        await session.browser.close();
        session.browser = await launch(profile.dir);
        const later = await open_game(session.browser, url);
        await wait_for_start(later);
        const [kept] = await run_lines(later, 'frames 2\ndump');
        assert.equal(kept.prefs.ball_01_purchased, 1);
        assert.equal(kept.prefs.ball_02_purchased, 1);
        assert.equal(kept.prefs.jems_value, b_bought.prefs.jems_value, 'both purchases paid, the gift kept');
      });
    });

test(
    'a first tab that cannot answer has the game taken after a few seconds and writes nothing after',
    async () => {
      await with_browser(async (session) => {
        const a = await open_game(session.browser, session.url);
        await wait_for_start(a);
        await run_lines(a, 'pref jems_value 50\nframes 2');
        await a.page.evaluate(() => Module.skyduoStoreSaved());
        const b = await open_game(session.browser, session.url);
        await b.page.waitForSelector('#elsewhere:not([hidden])', {timeout: 30000});

        // Frozen, as a browser freezes a tab long in the background: it runs no script until thawed.
        const a_session = await a.page.createCDPSession();
        await a_session.send('Page.setWebLifecycleState', {state: 'frozen'});
        await play_here(b);
        await wait_for_start(b);
        await run_lines(b, 'pref jems_value 70\nframes 2');
        await b.page.evaluate(() => Module.skyduoStoreSaved());

        await a_session.send('Page.setWebLifecycleState', {state: 'active'});
        await a.page.bringToFront();
        await a.page.waitForSelector('#elsewhere:not([hidden])', {timeout: 30000});
        // Its game stands still and its store is no longer written, whatever it still holds.
        await a.page.evaluate(() => {
          FS.writeFile(Module.skyduoDataDir + '/stray', 'x');
          Module.skyduoAfterFrame();
          return Module.skyduoStoreSaved();
        });

        await b.page.close();
        const d = await open_game(session.browser, session.url);
        await wait_for_start(d);
        const [dump] = await run_lines(d, 'frames 2\ndump');
        assert.equal(dump.prefs.jems_value, 70, 'the second tab\'s change stands');
        assert.equal(
            await d.page.evaluate(() => FS.analyzePath(Module.skyduoDataDir + '/stray').exists), false,
            'nothing of the first tab\'s was written after the game was taken');
        assert.deepEqual([...a.errors, ...b.errors, ...d.errors], []);
      });
    });

test('a second tab starts by itself once the first is closed, with the first tab\'s progress', async () => {
  await with_browser(async (session) => {
    const a = await open_game(session.browser, session.url);
    await wait_for_start(a);
    await run_lines(a, 'pref jems_value 90\nframes 2');
    await a.page.evaluate(() => Module.skyduoStoreSaved());
    const b = await open_game(session.browser, session.url);
    await b.page.waitForSelector('#elsewhere:not([hidden])', {timeout: 30000});

    await a.page.close();
    await wait_for_start(b);
    assert.equal(await b.page.evaluate(() => document.getElementById('elsewhere').hidden), true);
    const [dump] = await run_lines(b, 'frames 2\ndump');
    assert.equal(dump.prefs.jems_value, 90, 'the closed tab\'s last change plays on');
    assert.deepEqual([...a.errors, ...b.errors], []);
  });
});

// The page on a phone: touch on the game neither scrolls nor zooms the page; the canvas keeps clear of
// a notch's safe-area insets and keeps 9:16 in a landscape window; a hidden page has its sound stopped
// and its store written (it holds the last change though the page then dies without unloading); and
// the back gesture stays in the game.
import assert from 'node:assert/strict';
import {test} from 'node:test';

import {in_browser, k_far_share_tolerance, k_fixed, k_mean_tolerance, k_phone, open_game, run_lines, scale_and_compare, wait_for_start} from './browser.mjs';


const canvas_rect = (page) => page.evaluate(() => {
  const rect = Module.canvas.getBoundingClientRect();
  return {
    left: rect.left,
    top: rect.top,
    right: rect.right,
    bottom: rect.bottom,
    width: rect.width,
    height: rect.height
  };
});

test(
    'touch drags and pinches on the game neither scroll nor zoom the page, and nothing is selectable',
    async () => {
      await in_browser(async ({browser, url}) => {
        const game = await open_game(browser, `${url}index.html?driven&${k_fixed}`);
        await wait_for_start(game);
        await run_lines(game, 'wait 4.5');
        const session = await game.page.createCDPSession();
        const x = k_phone.width / 2;
        // A long upward flick and a downward pull from the top (pull-to-refresh), then a pinch and a double
        // tap.
        for (const [from, to] of [[800, 100], [20, 900]]) {
          await session.send(
              'Input.synthesizeScrollGesture',
              {x, y: from, yDistance: to - from, gestureSourceType: 'touch', speed: 2000});
        }
        await session.send(
            'Input.synthesizePinchGesture', {x, y: 480, scaleFactor: 2.5, gestureSourceType: 'touch'});
        await session.send(
            'Input.synthesizeTapGesture', {x, y: 480, tapCount: 2, gestureSourceType: 'touch'});
        await run_lines(game, 'frames 2');
        const page_state = await game.page.evaluate(
            () => ({
              scroll: [window.scrollX, window.scrollY, document.scrollingElement.scrollTop],
              zoom: visualViewport.scale,
              offset: [visualViewport.offsetLeft, visualViewport.offsetTop],
              select: getComputedStyle(document.body).userSelect,
              overscroll: getComputedStyle(document.documentElement).overscrollBehaviorY,
              touch: getComputedStyle(Module.canvas).touchAction,
            }));
        assert.deepEqual(
            page_state,
            {scroll: [0, 0, 0], zoom: 1, offset: [0, 0], select: 'none', overscroll: 'none', touch: 'none'});
        assert.equal(game.page.url(), `${url}index.html?driven&${k_fixed}`, 'no reload or navigation');
        assert.deepEqual(game.errors, []);
      });
    });

test('the canvas keeps clear of the safe-area insets and keeps 9:16 in a landscape window', async () => {
  await in_browser(async ({browser, url}) => {
    const insets = {top: 48, bottom: 34, left: 0, right: 0};
    const game = await open_game(browser, `${url}index.html?driven&${k_fixed}`, {
      before: async (page) =>
          (await page.createCDPSession()).send('Emulation.setSafeAreaInsetsOverride', {insets}),
    });
    await wait_for_start(game);
    await run_lines(game, 'wait 4.5\nframes 2');
    // Below the notch and above the home bar, as wide as 9:16 allows for the height left.
    const rect = await canvas_rect(game.page);
    assert.deepEqual([rect.top, rect.bottom], [insets.top, k_phone.height - insets.bottom]);
    assert.ok(
        Math.abs(rect.left - (k_phone.width - rect.right)) < 1 && rect.left >= 0, 'centred inside the width');
    // The screen as the player sees it: the strips outside the canvas are the page's plain colour, and the
    // canvas shows the start screen, every button in place, as a phone of the canvas's own size shows it
    // (the reference pictures are taken at 540 x 960, a size this canvas cannot have).
    const shot = Buffer.from(await game.page.screenshot({type: 'png'})).toString('base64');
    const strips = await game.page.evaluate(async (png, canvas) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + png;
      await image.decode();
      const context = new OffscreenCanvas(image.width, image.height).getContext('2d');
      context.drawImage(image, 0, 0);
      const colours = (y, height) => {
        const data = context.getImageData(0, y, image.width, height).data;
        const seen = new Set();
        for (let i = 0; i < data.length; i += 4) seen.add(`${data[i]},${data[i + 1]},${data[i + 2]}`);
        return seen.size;
      };
      return {notch: colours(0, canvas.top), chin: colours(canvas.bottom, image.height - canvas.bottom)};
    }, shot, rect);
    assert.deepEqual(strips, {notch: 1, chin: 1}, 'nothing of the game under the notch or the home bar');
    const clip = {x: rect.left, y: rect.top, width: rect.width, height: rect.height};
    const inside = Buffer.from(await game.page.screenshot({type: 'png', clip})).toString('base64');
    // Beside the first game, on a storage of its own: one tab at a time holds a profile's store.
    const plain = await open_game(await browser.createBrowserContext(), `${url}index.html?driven&${k_fixed}`);
    await plain.page.setViewport({
      width: Math.round(rect.width),
      height: rect.height,
      deviceScaleFactor: 1,
      isMobile: true,
      hasTouch: true
    });
    await wait_for_start(plain);
    await run_lines(plain, 'wait 4.5\nframes 2');
    const plain_rect = await canvas_rect(plain.page);
    assert.deepEqual([plain_rect.width, plain_rect.height], [rect.width, rect.height]);
    const reference =
        Buffer.from(await plain.page.screenshot({type: 'png', clip: {...clip, x: plain_rect.left, y: 0}}))
            .toString('base64');
    const d = await scale_and_compare(plain.page, inside, reference);
    assert.deepEqual(plain.errors, []);
    await plain.page.close();
    await game.page.bringToFront();
    assert.ok(
        d.far_share <= k_far_share_tolerance && d.mean.every((m) => m <= k_mean_tolerance),
        `the start screen inside the insets is the whole start screen: mean ${d.mean}, ${
            d.far_share} far off`);

    // A landscape window: the game letterboxed at 9:16, centred, never stretched.
    await game.page.setViewport(
        {width: 960, height: 540, deviceScaleFactor: 1, isMobile: true, hasTouch: true});
    await run_lines(game, 'frames 3');
    const wide = await canvas_rect(game.page);
    assert.ok(
        Math.abs(wide.width / wide.height - 9 / 16) < 0.005, `9:16, got ${wide.width} x ${wide.height}`);
    assert.ok(Math.abs(wide.left - (960 - wide.right)) < 1, 'centred');
    const drawn = await game.page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
    assert.ok(
        Math.abs(drawn[0] / drawn[1] - 9 / 16) < 0.01, `the drawing buffer keeps 9:16 too, got ${drawn}`);
    assert.deepEqual(game.errors, []);
  });
});

test(
    'a hidden page has its sound stopped and its store written: the last change outlives the page',
    async () => {
      await in_browser(async ({browser, url}) => {
        const page_url = `${url}index.html?driven&${k_fixed}`;
        const game = await open_game(browser, page_url);
        await wait_for_start(game);
        await run_lines(game, 'wait 1\npref jems_value 77');
        const audio = () => game.page.evaluate(() => Module.SDL2.audioContext.state);
        assert.equal(await audio(), 'running');

        // Another app in front, as a phone's app switch does to the page.
        const other = await browser.newPage();
        await other.bringToFront();
        assert.equal(await game.page.evaluate(() => document.visibilityState), 'hidden');
        assert.equal(await audio(), 'suspended', 'no sound from a hidden page');
        await game.page.evaluate(() => Module.skyduoStoreSaved());
        // The system then ends the page without any unload event, as a phone ends a background tab.
        const session = await game.page.createCDPSession();
        await Promise.race(
            [session.send('Page.crash').catch(() => {}), new Promise((done) => setTimeout(done, 2000))]);

        const next = await open_game(browser, page_url);
        await wait_for_start(next);
        const [dump] = await run_lines(next, 'frames 1\ndump');
        assert.equal(dump.prefs.jems_value, 77);
        assert.equal(
            await next.page.evaluate(() => Module.SDL2.audioContext.state), 'running',
            'sound again in front');
        assert.deepEqual(next.errors, []);
      });
    });

test('the back gesture stays in the game', async () => {
  await in_browser(async ({browser, url}) => {
    const page_url = `${url}index.html?driven&${k_fixed}`;
    const game = await open_game(browser, page_url);
    await wait_for_start(game);
    // The first tap: browsers honour a page's own history entry only after a gesture.
    await game.page.touchscreen.tap(k_phone.width / 2, k_phone.height - 20);
    await run_lines(game, 'wait 4.5\npress Start_Button\nwait 1.2');
    for (const held of [1, 2]) {
      await game.page.evaluate(() => history.back());
      await game.page.waitForFunction((count) => Module.skyduoBacksHeld === count, {timeout: 10000}, held);
    }
    assert.equal(game.page.url(), page_url);
    const [dump] = await run_lines(game, 'frames 30\ndump');
    assert.equal(dump.scene, 1, 'still in the run');
    assert.deepEqual(game.errors, []);
  });
});

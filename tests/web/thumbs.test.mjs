// Two thumbs in the browser, with the real touch events of the DevTools protocol at a phone's device pixel
// ratio of 3: the start hint shows a thumb under each ball once a finger has touched, and a thumb lifted
// and put down again, with a new touch id as phones give or with the same one, steers its ball at once
// while the other thumb stays down, from where it landed again.
import assert from 'node:assert/strict';
import {writeFileSync} from 'node:fs';
import {join} from 'node:path';
import {test} from 'node:test';

import {in_browser, k_fixed, k_phone, open_game, run_lines, wait_for_start} from './browser.mjs';

const k_y = k_phone.height * 0.85;
const k_left_x = k_phone.width * 0.25;
const k_right_x = k_phone.width * 0.75;

const left_x = (dump) => dump.player.left[0];
const right_x = (dump) => dump.player.right[0];

// A change of the fingers, as [id, x] pairs: a start or a move names every finger on the screen, an end
// only the fingers it lifts.
async function fingers(game, session, type, points) {
  await session.send(
      'Input.dispatchTouchEvent', {type, touchPoints: points.map(([id, x]) => ({id, x, y: k_y}))});
  return run_lines(game, 'frames 2\ndump');
}

test(
    'a re-gripped thumb steers its ball at once while the other thumb stays down, at device pixel ratio 3',
    async () => {
      await in_browser(async ({browser, url}) => {
        const game = await open_game(browser, `${url}index.html?driven&${k_fixed}`, {dpr: 3});
        await wait_for_start(game);
        const [level] = await run_lines(game, 'wait 4.5\npress Start_Button\nwait 2.2\ndump');
        assert.equal(level.scene, 1);
        const session = await game.page.createCDPSession();

        // Both thumbs down, the left one first: the hint shows two thumbs, one under each ball.
        await fingers(game, session, 'touchStart', [[1, k_left_x]]);
        await fingers(game, session, 'touchStart', [[1, k_left_x], [2, k_right_x]]);
        const [thumbs, keys] = await run_lines(game, 'object HandThumbs\nobject HandKeys');
        assert.equal(thumbs.activeInHierarchy, true, 'a touch screen is taught with thumbs');
        assert.equal(keys.activeInHierarchy, false);
        if (process.env.SKYDUO_WEB_SHOTS)
          writeFileSync(
              join(process.env.SKYDUO_WEB_SHOTS, 'hint_dpr3.png'), await game.page.screenshot({type: 'png'}));

        // The left thumb starts the run and steers; then it is lifted while the right one stays.
        await fingers(game, session, 'touchMove', [[1, k_left_x + 5], [2, k_right_x]]);
        const [started] = await fingers(game, session, 'touchMove', [[1, k_left_x + 25], [2, k_right_x]]);
        assert.equal(started.flags.isHandTouched, true);
        assert.ok(left_x(started) > left_x(level) + 0.05, 'the left thumb steers before the re-grip');
        await fingers(game, session, 'touchEnd', [[1, k_left_x + 25]]);

        // Put down again with a new id, 40 pixels from where it was lifted: it drags the left ball, and a
        // move of the right thumb meanwhile drags the right one.
        const [regripped] = await fingers(game, session, 'touchStart', [[2, k_right_x], [3, k_left_x - 15]]);
        assert.equal(left_x(regripped), left_x(started), 'landing moves nothing');
        const [new_id] = await fingers(game, session, 'touchMove', [[2, k_right_x], [3, k_left_x + 15]]);
        assert.ok(
            left_x(new_id) > left_x(regripped) + 0.05,
            `a new id steers at once: ${left_x(regripped)} -> ${left_x(new_id)}`);
        assert.equal(right_x(new_id), right_x(regripped), 'the resting right thumb moves nothing');
        const [both] = await fingers(game, session, 'touchMove', [[2, k_right_x - 30], [3, k_left_x - 15]]);
        assert.ok(
            left_x(both) < left_x(new_id) - 0.05 && right_x(both) < right_x(new_id) - 0.05,
            'both thumbs at once');

        // Lifted and put down again with the same id, elsewhere: a one-pixel move is a one-pixel move.
        await fingers(game, session, 'touchEnd', [[3, k_left_x - 15]]);
        const [same_id] =
            await fingers(game, session, 'touchStart', [[2, k_right_x - 30], [3, k_left_x + 40]]);
        const [one_pixel] =
            await fingers(game, session, 'touchMove', [[2, k_right_x - 30], [3, k_left_x + 41]]);
        const nudge = left_x(one_pixel) - left_x(same_id);
        assert.ok(
            nudge > 0 && nudge < 0.02,
            `a one-pixel move of a re-gripped thumb moves its ball a little: ${nudge}`);
        const [dragged] =
            await fingers(game, session, 'touchMove', [[2, k_right_x - 30], [3, k_left_x + 71]]);
        assert.ok(left_x(dragged) > left_x(one_pixel) + 0.05, 'and a drag steers');
        assert.equal(right_x(dragged), right_x(both), 'the right ball stayed where its thumb left it');

        await session.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
        await run_lines(game, 'frames 2');
        assert.deepEqual(game.errors, []);
      });
    });

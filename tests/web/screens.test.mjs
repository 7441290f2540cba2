// The start, run, game-over, level-complete and shop screens, taken through the DevTools protocol at
// device pixel ratio 1 and 2, and a run with the 3D scene at half size at ratio 3, match the pictures in
// tests/web/reference/ (taken the same way in this browser). Both sides are scaled to 270 x 480 in the page
// and compared with the desktop's rendered checks' tolerance: a mean difference of at most 1 per channel and
// at most 0.5 % of pixels off by more than 32; a drifted screen is kept in build-web/drifted/. After a
// deliberate change of look, SKYDUO_WEB_REFRESH=1 writes the references again.
import assert from 'node:assert/strict';
import {existsSync, mkdirSync, readFileSync, writeFileSync} from 'node:fs';
import {dirname, join} from 'node:path';
import {test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {build_dir, in_browser, k_far_share_tolerance, k_fixed, k_mean_tolerance, open_game, run_lines, scale_and_compare, wait_for_start} from './browser.mjs';

const reference_dir = join(dirname(fileURLToPath(import.meta.url)), 'reference');
const refresh = process.env.SKYDUO_WEB_REFRESH === '1';

// Each screen is reached from the one before by these lines, on a page that runs frames only for them.
const k_run = 'press Start_Button\nwait 1.5\nkey down D\nwait 2';
const k_visits = [
  [
    ['start', 'wait 4.5'], ['shop', 'press ShopButton\nwait 0.6'],
    ['run', `press ShopButtonScript.CloseButton\nframes 2\n${k_run}`],
    ['game_over', 'wait 8.2\nframes 18\nwait 1.5']
  ],
  [['level_complete', 'wait 4.5\npress Start_Button\nwait 1.2\nbot steer on\nwait 24']],
];
// At a phone's three device pixels to one, the run with its 3D scene drawn at half the canvas's size
// and stretched over it, as dynamic resolution draws it there.
const k_scaled_visits = [[['run_half_size', `pref graphics_quality 3\nwait 4.5\n${k_run}`]]];

for (const [dpr, visits] of [[1, k_visits], [2, k_visits], [3, k_scaled_visits]]) {
  test(`the screens match their reference pictures at device pixel ratio ${dpr}`, async () => {
    const drifted = [];
    await in_browser(async ({browser, url}) => {
      const game = await open_game(browser, `${url}index.html?driven&${k_fixed}`, {dpr});
      for (const [index, visit] of visits.entries()) {
        if (index > 0) await game.page.reload({waitUntil: 'load'});
        await wait_for_start(game);
        for (const [screen, lines] of visit) {
          await run_lines(game, lines);
          const shot = Buffer.from(await game.page.screenshot({type: 'png'})).toString('base64');
          const file = join(reference_dir, `dpr${dpr}`, `${screen}.png`);
          if (refresh) {
            mkdirSync(dirname(file), {recursive: true});
            writeFileSync(file, Buffer.from((await scale_and_compare(game.page, shot, null)).png, 'base64'));
            continue;
          }
          assert.ok(existsSync(file), `no reference ${file}: SKYDUO_WEB_REFRESH=1 takes one`);
          const d = await scale_and_compare(game.page, shot, readFileSync(file).toString('base64'));
          if (d.far_share > k_far_share_tolerance || d.mean.some((m) => m > k_mean_tolerance)) {
            const kept = join(build_dir, 'drifted', `dpr${dpr}`);
            mkdirSync(kept, {recursive: true});
            writeFileSync(join(kept, `${screen}.png`), Buffer.from(d.png, 'base64'));
            drifted.push(
                `${screen}: mean ${d.mean.map((m) => m.toFixed(2)).join(', ')}, ` +
                `${(d.far_share * 100).toFixed(2)} % far off`);
          }
        }
      }
      assert.deepEqual(game.errors, []);
      assert.deepEqual(drifted, [], 'screens drifted from their references');
    });
  });
}

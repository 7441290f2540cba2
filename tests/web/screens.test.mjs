// The start, run, game-over, level-complete and shop screens, taken through the DevTools protocol at
// device pixel ratio 1 and 2, match the pictures in tests/web/reference/ (taken the same way in this
// browser). Both sides are scaled to 270 x 480 in the page and compared with the desktop's rendered
// checks' tolerance: a mean difference of at most 1 per channel and at most 0.5 % of pixels off by
// more than 32; a drifted screen is kept in build-web/drifted/. After a deliberate change of look,
// SKYDUO_WEB_REFRESH=1 writes the references again.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { build_dir, in_browser, open_game, wait_for_start, run_lines, k_fixed } from './browser.mjs';

const reference_dir = join(dirname(fileURLToPath(import.meta.url)), 'reference');
const refresh = process.env.SKYDUO_WEB_REFRESH === '1';
const k_mean_tolerance = 1.0;
const k_far_step = 32;
const k_far_share_tolerance = 0.005;

// Each screen is reached from the one before by these lines, on a page that runs frames only for them.
const k_visits = [
  [['start', 'wait 4.5'],
   ['shop', 'press ShopButton\nwait 0.6'],
   ['run', 'press ShopButtonScript.CloseButton\nframes 2\npress Start_Button\nwait 1.5\nkey down D\nwait 2'],
   ['game_over', 'wait 8.2\nframes 18\nwait 1.5']],
  [['level_complete', 'wait 4.5\npress Start_Button\nwait 1.2\nbot steer on\nwait 24']],
];

// The picture scaled to 270 x 480 as a PNG (base64), and its comparison with a reference when given.
function scale_and_compare(page, shot, reference) {
  return page.evaluate(async (shot_png, reference_png, far_step) => {
    const pixels_of = async (png) => {
      const image = new Image();
      image.src = 'data:image/png;base64,' + png;
      await image.decode();
      const canvas = document.createElement('canvas');
      canvas.width = 270;
      canvas.height = 480;
      const context = canvas.getContext('2d');
      context.imageSmoothingQuality = 'high';
      context.drawImage(image, 0, 0, 270, 480);
      return { data: context.getImageData(0, 0, 270, 480).data, png: canvas.toDataURL('image/png').split(',')[1] };
    };
    const shot = await pixels_of(shot_png);
    if (!reference_png) return { png: shot.png };
    const reference = (await pixels_of(reference_png)).data;
    const mean = [0, 0, 0];
    let far = 0;
    for (let i = 0; i < reference.length; i += 4) {
      let largest = 0;
      for (let c = 0; c < 3; ++c) {
        const step = Math.abs(shot.data[i + c] - reference[i + c]);
        mean[c] += step;
        largest = Math.max(largest, step);
      }
      if (largest > far_step) ++far;
    }
    const count = reference.length / 4;
    return { png: shot.png, mean: mean.map((m) => m / count), far_share: far / count };
  }, shot, reference, k_far_step);
}

for (const dpr of [1, 2]) {
  test(`the screens match their reference pictures at device pixel ratio ${dpr}`, async () => {
    const drifted = [];
    await in_browser(async ({ browser, url }) => {
      const game = await open_game(browser, `${url}index.html?driven&${k_fixed}`, { dpr });
      for (const [index, visit] of k_visits.entries()) {
        if (index > 0) await game.page.reload({ waitUntil: 'load' });
        await wait_for_start(game);
        for (const [screen, lines] of visit) {
          await run_lines(game, lines);
          const shot = Buffer.from(await game.page.screenshot({ type: 'png' })).toString('base64');
          const file = join(reference_dir, `dpr${dpr}`, `${screen}.png`);
          if (refresh) {
            mkdirSync(dirname(file), { recursive: true });
            writeFileSync(file, Buffer.from((await scale_and_compare(game.page, shot, null)).png, 'base64'));
            continue;
          }
          assert.ok(existsSync(file), `no reference ${file}: SKYDUO_WEB_REFRESH=1 takes one`);
          const d = await scale_and_compare(game.page, shot, readFileSync(file).toString('base64'));
          if (d.far_share > k_far_share_tolerance || d.mean.some((m) => m > k_mean_tolerance)) {
            const kept = join(build_dir, 'drifted', `dpr${dpr}`);
            mkdirSync(kept, { recursive: true });
            writeFileSync(join(kept, `${screen}.png`), Buffer.from(d.png, 'base64'));
            drifted.push(`${screen}: mean ${d.mean.map((m) => m.toFixed(2)).join(', ')}, ` +
                         `${(d.far_share * 100).toFixed(2)} % far off`);
          }
        }
      }
      assert.deepEqual(game.errors, []);
      assert.deepEqual(drifted, [], 'screens drifted from their references');
    });
  });
}

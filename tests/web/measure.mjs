// The browser build's figures for the README's table, each the median of RUNS runs (default 3), in
// Debian's headless Chromium on software WebGL2 (SwiftShader) in a 540 x 960 phone viewport:
// - download: index.js, index.wasm, index.data and the bold font gzipped (level 9), as a server would
//   send them;
// - first frame, milliseconds after navigation from 127.0.0.1: cold (a fresh profile, nothing cached or
//   compiled) and warm (a reload: the browser's cache answers after asking again);
// - a run of level 55 steered by the autopilot (scenario level55_run), ten seconds at the browser's own
//   frame rate, at device pixel ratio 1, 2 and 3: frames a second, main-thread CPU a frame (the
//   protocol's TaskDuration over the frames; the GPU process's work is not in it), and the share of the
//   canvas the 3D scene was drawn at by the end (it follows the frame times; the UI is always full size);
//   each run is followed by one with the scene held at full size (scenario level55_run_full), beside it.
//   node tests/web/measure.mjs       (scripts/web --measure builds first)
import {readFileSync} from 'node:fs';
import {join} from 'node:path';
import {gzipSync} from 'node:zlib';

import {build_dir, launch, open_game, scratch_profile, start_server, wait_for_line, wait_for_start} from './browser.mjs';

const runs = Number(process.env.RUNS || 3);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) / 2)];

function download() {
  const sizes = ['index.js', 'index.wasm', 'index.data', 'fonts/Comfortaa-Bold.ttf'].map(
      (name) => gzipSync(readFileSync(join(build_dir, name)), {level: 9}).length);
  const mb = (bytes) => (bytes / 1e6).toFixed(2);
  console.log(`download gzipped: ${mb(sizes.reduce((a, b) => a + b))} MB (js ${mb(sizes[0])}, wasm ${
      mb(sizes[1])}, data ${mb(sizes[2])}, font ${mb(sizes[3])})`);
}

async function first_frames(url) {
  const cold = [];
  const warm = [];
  for (let i = 0; i < runs; ++i) {
    const profile = scratch_profile();
    const browser = await launch(profile.dir);
    try {
      const game = await open_game(browser, url);
      await wait_for_start(game);
      cold.push(await game.page.evaluate(() => Module.skyduoFirstFrame));
      await game.page.reload({waitUntil: 'load'});
      await wait_for_start(game);
      warm.push(await game.page.evaluate(() => Module.skyduoFirstFrame));
    } finally {
      await browser.close();
      profile.remove();
    }
  }
  console.log(`first frame after navigation: cold ${(median(cold) / 1000).toFixed(2)} s, warm ${
      (median(warm) / 1000).toFixed(2)} s`);
}

// One run of a level 55 scenario at a pixel ratio: frames a second, main-thread CPU a frame, and the
// scene's last scale in percent.
async function level_run(url, dpr) {
  const profile = scratch_profile();
  const browser = await launch(profile.dir);
  try {
    const game = await open_game(browser, url, {dpr});
    const session = await game.page.createCDPSession();
    await session.send('Performance.enable');
    const busy = async () =>
        (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const dumps = () => game.lines.filter((line) => line.startsWith('{"ads"'));
    await wait_for_line(game, () => dumps().length >= 1, 60);
    const busy_at_start = await busy();
    const start = JSON.parse(dumps()[0]);
    await wait_for_line(game, () => dumps().length >= 2, 60);
    const busy_at_end = await busy();
    const end = JSON.parse(dumps()[1]);
    const frames = end.frame - start.frame;
    const changes = [start, end]
                        .flatMap((dump) => dump.log)
                        .map((line) => line.match(/3D scene is drawn at (\d+) %/))
                        .filter(Boolean);
    return {
      rate: frames / (end.time - start.time),
      cpu: ((busy_at_end - busy_at_start) * 1000) / frames,
      scale: changes.length ? Number(changes[changes.length - 1][1]) : 100,
    };
  } finally {
    await browser.close();
    profile.remove();
  }
}

// Runs following the frame times and runs held at full size, alternately, at one pixel ratio.
async function level_runs(server, dpr) {
  const runs_of = {level55_run: [], level55_run_full: []};
  for (let i = 0; i < runs; ++i)
    for (const scenario of Object.keys(runs_of))
      runs_of[scenario].push(
          await level_run(`${server.url}index.html?scenario=${scenario}&level=55&ads=nofill`, dpr));
  const [following, full] = Object.values(runs_of).map((list) => ({
                                                         rate: median(list.map((r) => r.rate)),
                                                         cpu: median(list.map((r) => r.cpu)),
                                                         scale: median(list.map((r) => r.scale)),
                                                       }));
  console.log(
      `level 55 run, 540x960 at device pixel ratio ${dpr}: ${following.rate.toFixed(1)} frames a second, ` +
      `${following.cpu.toFixed(2)} ms of main-thread CPU a frame, the 3D scene at ${
          following.scale} % of the canvas; ` +
      `held at full size ${full.rate.toFixed(1)} frames a second, ${full.cpu.toFixed(2)} ms ` +
      `(${(following.rate / full.rate).toFixed(2)}x the frame rate)`);
}

const server = await start_server();
try {
  download();
  await first_frames(`${server.url}index.html?ads=nofill`);
  for (const dpr of [1, 2, 3]) await level_runs(server, dpr);
} finally {
  server.close();
}

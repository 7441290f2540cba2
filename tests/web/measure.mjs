// The browser build's figures for the README's table, each the median of RUNS runs (default 3), in
// Debian's headless Chromium on software WebGL2 (SwiftShader) in a 540 x 960 phone viewport:
// - download: index.js, index.wasm, index.data and the bold font gzipped (level 9), as a server would
//   send them;
// - first frame, milliseconds after navigation from 127.0.0.1: cold (a fresh profile, nothing cached or
//   compiled) and warm (a reload: the browser's cache answers after asking again);
// - a run of level 55 steered by the autopilot (scenario level55_run), ten seconds at the browser's own
//   frame rate, at device pixel ratio 1, 2 and 3: frames a second on the wall clock, main-thread CPU a
//   frame (the protocol's TaskDuration over the frames), the GPU process's CPU a frame (all its threads,
//   from /proc: there SwiftShader draws), and the share of the canvas the 3D scene was drawn at by the
//   end (it follows the frame times; the UI is always full size); each run is followed by one with the
//   scene held at full size (scenario level55_run_full), beside it. A run the autopilot lost is counted
//   and said: its last seconds were the game-over card, not the level.
//   node tests/web/measure.mjs       (scripts/web --measure builds first)
import {readdirSync, readFileSync} from 'node:fs';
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

// The CPU time a process has used, in milliseconds (0 once it is gone).
function cpu_ms(pid) {
  try {
    const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
    return (Number(fields[11]) + Number(fields[12])) * 10;  // utime and stime, in ticks of 10 ms
  } catch {
    return 0;
  }
}

// The browser's GPU process, among the descendants of its main process (it starts from the zygote).
function gpu_process(browser) {
  const parents = new Map();
  for (const entry of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      parents.set(
          Number(entry), Number(readFileSync(`/proc/${entry}/stat`, 'utf8').split(') ')[1].split(' ')[1]));
    } catch { /* gone meanwhile */
    }
  }
  const family = new Set([browser.process().pid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const [pid, parent] of parents)
      if (family.has(parent) && !family.has(pid)) {
        family.add(pid);
        grew = true;
      }
  }
  for (const pid of family) {
    try {
      if (readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes('--type=gpu-process')) return pid;
    } catch { /* gone meanwhile */
    }
  }
  return 0;
}

// In the page: whether it is shown, whether its WebGL context is lost, and the animation frames it got
// in a second.
function watch_page() {
  return new Promise((resolve) => {
    let frames = 0;
    const tick = () => {
      ++frames;
      requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
    setTimeout(
        () => resolve({
          visibility: document.visibilityState,
          context_lost: Module.ctx ? Module.ctx.isContextLost() : 'no context',
          frames_in_a_second: frames,
        }),
        1000);
  });
}

// What the page was doing when a dump did not come; a page that does not answer within five seconds
// is said to.
async function page_state(game) {
  const silence = new Promise((resolve) => setTimeout(() => resolve('no answer within 5 s'), 5000));
  return JSON.stringify(
      await Promise.race([game.page.evaluate(watch_page), silence]).catch((e) => e.message));
}

// One run of a level 55 scenario at a pixel ratio: frames a second, main-thread and GPU-process CPU a
// frame, the scene's last scale in percent, and whether the autopilot lost the level.
async function level_run(url, dpr) {
  const profile = scratch_profile();
  const browser = await launch(profile.dir);
  try {
    const game = await open_game(browser, url, {dpr});
    const session = await game.page.createCDPSession();
    await session.send('Performance.enable');
    const busy = async () =>
        (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const gpu = gpu_process(browser);
    const dumps = () => game.lines.filter((line) => line.startsWith('{"ads"'));
    const dump = async (count) => {
      try {
        await wait_for_line(game, () => dumps().length >= count, 60);
      } catch (error) {
        throw new Error(`dump ${count} of a run at device pixel ratio ${dpr}: ${error.message}\npage: ${
            await page_state(game)}`);
      }
      return {dump: JSON.parse(dumps()[count - 1]), wall: Date.now(), busy: await busy(), gpu: cpu_ms(gpu)};
    };
    const start = await dump(1);
    const end = await dump(2);
    const frames = end.dump.frame - start.dump.frame;
    const changes = [start, end]
                        .flatMap((at) => at.dump.log)
                        .map((line) => line.match(/3D scene is drawn at (\d+) %/))
                        .filter(Boolean);
    return {
      rate: frames / ((end.wall - start.wall) / 1000),
      cpu: ((end.busy - start.busy) * 1000) / frames,
      gpu: (end.gpu - start.gpu) / frames,
      scale: changes.length ? Number(changes[changes.length - 1][1]) : 100,
      lost: end.dump.flags.isGameOver,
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
                                                         gpu: median(list.map((r) => r.gpu)),
                                                         scale: median(list.map((r) => r.scale)),
                                                         lost: list.filter((r) => r.lost).length,
                                                       }));
  const lost =
      following.lost + full.lost ? `; the autopilot lost ${following.lost} and ${full.lost} of ${runs}` : '';
  console.log(
      `level 55 run, 540x960 at device pixel ratio ${dpr}: ${following.rate.toFixed(1)} frames a second, ` +
      `${following.cpu.toFixed(2)} ms of main-thread CPU a frame (GPU process ${
          following.gpu.toFixed(0)} ms), ` +
      `the 3D scene at ${following.scale} % of the canvas; held at full size ${
          full.rate.toFixed(1)} frames a ` +
      `second, ${full.cpu.toFixed(2)} ms (GPU process ${full.gpu.toFixed(0)} ms; ${
          (following.rate / full.rate).toFixed(2)}x the frame rate)${lost}`);
}

const server = await start_server();
try {
  download();
  await first_frames(`${server.url}index.html?ads=nofill`);
  for (const dpr of [1, 2, 3]) await level_runs(server, dpr);
} finally {
  server.close();
}

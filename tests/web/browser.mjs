// What every browser test shares: the build served from 127.0.0.1, Debian's Chromium in headless mode
// on software WebGL2 (SwiftShader), a phone's viewport with touch, and the page's console read as the
// game's output (`dump` and `object` lines are JSON, as the desktop prints them).
import {mkdtempSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {fileURLToPath} from 'node:url';
import puppeteer from 'puppeteer-core';

import {serve} from '../../app/web/serve.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const build_dir = process.env.SKYDUO_WEB_BUILD || join(here, '../../build-web');
export const k_phone = {
  width: 540,
  height: 960
};

export async function start_server() {
  const server = await serve(build_dir, '127.0.0.1', 0);
  return {url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close()};
}

export function scratch_profile() {
  const dir = mkdtempSync(join(tmpdir(), 'skyduo-web-'));
  return {dir, remove: () => rmSync(dir, {recursive: true, force: true})};
}

export async function launch(profile_dir) {
  const args = [
    '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--mute-audio',
    '--autoplay-policy=no-user-gesture-required', '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows',
    // Nothing but the test's own server is reached: a link the game opens goes nowhere.
    '--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1'
  ];
  // Chromium's own sandbox cannot start as root; as any other user it stays on.
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile_dir,
    args
  });
}

// Runs `body({ browser, url, profile })` with a server, a fresh profile and a browser on it, and closes
// them after, whatever happened.
export async function in_browser(body) {
  const server = await start_server();
  const profile = scratch_profile();
  const session = {browser: await launch(profile.dir), url: server.url, profile};
  try {
    return await body(session);
  } finally {
    await session.browser.close();
    server.close();
    profile.remove();
  }
}

// A page in a phone's shape, with every console line and page error kept; `before(page)` runs before
// the page is opened (to intercept its requests).
export async function open_game(browser, url, {dpr = 1, before} = {}) {
  const page = await browser.newPage();
  await page.emulate({
    viewport: {...k_phone, deviceScaleFactor: dpr, isMobile: true, hasTouch: true},
    userAgent:
        'Mozilla/5.0 (Linux; Android 14; Phone) AppleWebKit/537.36 (KHTML, like Gecko) Mobile Safari/537.36',
  });
  const game = {page, lines: [], errors: [], exits: []};
  page.on('console', (message) => {
    const text = message.text();
    if (message.type() === 'error') game.errors.push(text);
    game.lines.push(text);
    const exit = /^skyduo: exit (\d+)$/.exec(text);
    if (exit) game.exits.push(Number(exit[1]));
  });
  page.on('pageerror', (error) => game.errors.push(String(error)));
  page.on('requestfailed', (request) => game.errors.push(`request failed: ${request.url()}`));
  if (before) await before(page);
  await page.goto(url, {waitUntil: 'load'});
  return game;
}

// Waits until a console line satisfies `test` (polling the kept lines), or fails after `seconds`.
export async function wait_for_line(game, test, seconds = 60) {
  const end = Date.now() + seconds * 1000;
  for (;;) {
    const found = game.lines.find(test);
    if (found !== undefined) return found;
    if (game.errors.length) throw new Error(`page error: ${game.errors.join(' | ')}`);
    if (Date.now() > end)
      throw new Error(
          `no such console line within ${seconds} s; last lines:\n${game.lines.slice(-8).join('\n')}`);
    await new Promise((done) => setTimeout(done, 50));
  }
}

// The run's exit status; a status other than 0 fails with the game's last lines.
export async function wait_for_exit(game, seconds = 120) {
  await wait_for_line(game, (line) => /^skyduo: exit \d+$/.test(line), seconds);
  if (game.exits[0] !== 0)
    throw new Error(`exit status ${game.exits[0]}:\n${game.lines.slice(-6).join('\n')}`);
  return game.exits[0];
}

// The JSON lines the game printed (dump, object), in order.
export function json_lines(game) {
  return game.lines.filter((line) => line.startsWith('{')).map((line) => JSON.parse(line));
}

// Runs scenario lines in the page's game (Module.skyduoRun); fails on a status other than 0. Returns the
// JSON lines they printed.
export async function run_lines(game, text) {
  const result = await game.page.evaluate((lines) => Module.skyduoRun(lines), text);
  if (result.status !== 0)
    throw new Error(`lines ended with status ${result.status}: ${text}\n${game.lines.slice(-5).join('\n')}`);
  return result.lines.filter((line) => line.startsWith('{')).map((line) => JSON.parse(line));
}

// Waits until the game has started (main ran, first frame drawn).
export async function wait_for_start(game, seconds = 60) {
  await game.page.waitForFunction(
      () => window.Module && Module.skyduoFirstFrame !== undefined, {timeout: seconds * 1000, polling: 50});
}

// A deterministic run: fixed frame times, fixed random numbers, no ads, a local network.
export const k_fixed = 'fixed-dt=0.0166667&seed=1&ads=nofill&network=lan';

// The desktop's rendered checks' tolerance for a screen against its reference picture: a mean
// difference of at most 1 per channel and at most 0.5 % of pixels off by more than 32.
export const k_mean_tolerance = 1.0;
const k_far_step = 32;
export const k_far_share_tolerance = 0.005;

// The picture scaled to 270 x 480 as a PNG (base64), and its comparison with a reference when given.
export function scale_and_compare(page, shot, reference) {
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
      return {
        data: context.getImageData(0, 0, 270, 480).data,
        png: canvas.toDataURL('image/png').split(',')[1]
      };
    };
    const shot = await pixels_of(shot_png);
    if (!reference_png) return {png: shot.png};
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
    return {png: shot.png, mean: mean.map((m) => m / count), far_share: far / count};
  }, shot, reference, k_far_step);
}

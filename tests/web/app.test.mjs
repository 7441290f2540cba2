// The page as an installed app: the browser finds nothing missing to install it, a reload without a
// connection still starts and plays a level from the worker's copy (with the ads, which need one,
// unloaded), and a new build's worker replaces the old build's cache whole once the old page is gone.
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {appendFileSync, cpSync, mkdtempSync, readFileSync, rmSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {dirname, join} from 'node:path';
import {test} from 'node:test';
import {fileURLToPath} from 'node:url';

import {serve} from '../../app/web/serve.mjs';

import {build_dir, in_browser, launch, open_game, run_lines, scratch_profile, wait_for_start} from './browser.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const k_page_dir = join(here, '../../app/web');
const k_run = 'fixed-dt=0.0166667&seed=1&ads=fill';

// The worker is active and has its whole build in its cache.
async function worker_ready(page) {
  return page.evaluate(async () => {
    const registration = await navigator.serviceWorker.ready;
    return {script: registration.active.scriptURL, caches: await caches.keys()};
  });
}

test('the page is installable: the browser reports no installability error', async () => {
  await in_browser(async ({browser, url}) => {
    const game = await open_game(browser, `${url}index.html`);
    await wait_for_start(game);
    await worker_ready(game.page);
    const session = await game.page.createCDPSession();
    const {installabilityErrors} = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const manifest = await session.send('Page.getAppManifest');
    assert.deepEqual(manifest.errors, []);
    assert.deepEqual(game.errors, []);
  });
});

test('offline, a reload starts the game from the cache and plays level 1 with no ads to load', async () => {
  await in_browser(async ({browser, url}) => {
    const game = await open_game(browser, `${url}index.html?driven&${k_run}`);
    await wait_for_start(game);
    const {caches} = await worker_ready(game.page);
    assert.equal(caches.length, 1);
    const [online] = await run_lines(game, 'wait 4.5\ndump');
    assert.equal(online.ads.rewardedLoaded, true, 'online, the simulated network fills the rewarded video');

    await game.page.setOfflineMode(true);
    game.lines.length = 0;
    await game.page.reload({waitUntil: 'load'});
    await wait_for_start(game);
    assert.equal(await game.page.evaluate(() => navigator.onLine), false);
    const [start, begun, played] = await run_lines(
        game,
        'wait 4.5\ndump\npress Start_Button\nwait 1.2\ndump\n' +
            'bot steer on\nwait 6\ndump');
    assert.equal(start.ads.rewardedLoaded, false, 'no connection: no ad loads');
    assert.equal(start.ads.interstitialLoaded, false);
    assert.equal(played.scene, 1);
    assert.ok(played.player.rig[2] > begun.player.rig[2] + 5, 'the level is played offline');
    assert.equal(played.flags.isGameOver, false);
    assert.deepEqual(game.errors, []);
  });
});

test('a new build replaces the old build cache once the old page is closed', async () => {
  const dir = mkdtempSync(join(tmpdir(), 'skyduo-build-'));
  const profile = scratch_profile();
  const server = await serve(dir, '127.0.0.1', 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const browser = await launch(profile.dir);
  try {
    for (const file
             of ['index.html', 'index.js', 'index.wasm', 'index.data', 'loader.js', 'manifest.webmanifest',
                 'sw.js', 'icons', 'fonts']) {
      cpSync(join(build_dir, file), join(dir, file), {recursive: true});
    }
    const first = await open_game(browser, `${url}index.html?driven`);
    const old_cache = (await worker_ready(first.page)).caches;
    await first.page.close();

    // The next build: one changed file, and the worker stamped again as the build stamps it.
    appendFileSync(join(dir, 'index.js'), '\n// the next build\n');
    execFileSync('cmake', [
      `-DDIR=${dir}`, `-DWORKER=${join(k_page_dir, 'worker.js')}`, '-P', join(k_page_dir, 'worker.cmake')
    ]);
    const version = /k_version = '(\w+)'/.exec(readFileSync(join(dir, 'sw.js'), 'utf8'))[1];
    const new_cache = `skyduo-${version}`;
    assert.notDeepEqual(old_cache, [new_cache]);

    // The start after the build finds the new worker, which waits while that page is open.
    const second = await open_game(browser, `${url}index.html?driven`);
    await second.page.evaluate(() => new Promise((done) => {
                                 navigator.serviceWorker.getRegistration().then((registration) => {
                                   const waiting = () =>
                                       registration.waiting ? done() : setTimeout(waiting, 50);
                                   waiting();
                                 });
                               }));
    assert.deepEqual(
        await second.page.evaluate(() => caches.keys().then((names) => names.sort())),
        [...old_cache, new_cache].sort(), 'both builds kept while the old page runs');
    await second.page.close();

    const third = await open_game(browser, `${url}index.html?driven`);
    await third.page.evaluate(() => new Promise((done) => {
                                const check = () =>
                                    navigator.serviceWorker.controller ? done() : setTimeout(check, 50);
                                check();
                              }));
    assert.deepEqual(
        await third.page.evaluate(() => caches.keys()), [new_cache], 'only the new build is kept');
    const script = await third.page.evaluate(() => fetch('index.js').then((response) => response.text()));
    assert.ok(script.endsWith('// the next build\n'), 'the page gets the new build');
    assert.deepEqual([...first.errors, ...second.errors, ...third.errors], []);
  } finally {
    await browser.close();
    server.close();
    profile.remove();
    rmSync(dir, {recursive: true, force: true});
  }
});

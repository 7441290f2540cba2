// The page's side of the browser build, run before the game's main():
// - the command line, from the page's address: index.html?scenario=NAME&level=N&seed=N&fixed-dt=S&
//   network=W&ads=W&bot&bot-levels=N&stats&verbose fetches scenarios/NAME from the same origin and
//   passes it as --scenario; the window is the canvas's size in CSS pixels (SDL draws at the device
//   pixel ratio);
// - the preference store on the browser's persistent file system (IndexedDB), loaded before main runs,
//   written back after every change the game commits (looked for after each frame) and when the page
//   is hidden or closed;
// - the online state for the game's reachability, and sound started by the first tap or key;
// - the phone's back gesture held in the game, and portrait kept where the browser can lock it.
// Lines the game prints (dump, object, the autopilot's) reach the console as the desktop prints them.
// Module.skyduoFirstFrame is the time of the first frame, in milliseconds after navigation began; the
// page's loading screen (app/web/loader.js) goes at that frame, and the offline worker is registered.
var Module = typeof Module !== 'undefined' ? Module : {};
Module.arguments = Module.arguments || [];
Module.preRun = Module.preRun || [];
Module.postRun = Module.postRun || [];

(function () {
  const k_store_dir = '/store';
  const params = new URLSearchParams(window.location.search);
  const valued = ['level', 'seed', 'fixed-dt', 'network', 'ads', 'bot-levels'];
  const switches = ['bot', 'stats', 'verbose'];

  Module.canvas = document.getElementById('canvas');
  // "driven": frames run only for lines handed to Module.skyduoRun (the browser tests' entry point).
  Module.skyduoDriven = params.has('driven');
  let capture = null;
  Module.print = function (text) {
    if (capture) capture.push(text);
    console.log(text);
  };
  Module.printErr = function (text) { console.warn(text); };

  // Runs scenario lines in the game; resolves to their exit status (as a scenario file's) and the lines
  // the game printed meanwhile.
  let finished = null;
  Module.skyduoRun = function (text) {
    return new Promise(function (resolve, reject) {
      const refusal = Module.ccall('skyduo_drive', 'string', ['string'], [text]);
      if (refusal) return reject(new Error(refusal));
      capture = [];
      finished = function (status) {
        const lines = capture;
        capture = null;
        resolve({ status: status, lines: lines });
      };
    });
  };
  Module.skyduoDriveDone = function (status) { if (finished) finished(status); };

  Module.skyduoOnline = navigator.onLine;
  window.addEventListener('online', function () { Module.skyduoOnline = true; });
  window.addEventListener('offline', function () { Module.skyduoOnline = false; });

  // The store: one sync at a time; a change seen while one runs is written by the next.
  let syncing = false;
  let again = false;
  let stamp = '';
  let idle = [];
  function write_store() {
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.warn('skyduo: the preference store could not be saved: ' + error);
      if (again) { again = false; return write_store(); }
      for (const done of idle.splice(0)) done();
    });
  }
  // Resolves once every change seen so far is in the browser's database.
  Module.skyduoStoreSaved = function () {
    return new Promise(function (done) { if (syncing) idle.push(done); else done(); });
  };
  // The files' sizes and change times: SQLite's commit changes its journal before the call returns.
  function store_stamp() {
    let text = '';
    try {
      for (const name of FS.readdir(k_store_dir + '/skyduo')) {
        if (name === '.' || name === '..') continue;
        const stat = FS.stat(k_store_dir + '/skyduo/' + name);
        text += name + ':' + stat.size + ':' + stat.mtime.getTime() + ';';
      }
    } catch (error) { /* no store folder yet */ }
    return text;
  }
  Module.skyduoAfterFrame = function () {
    if (Module.skyduoFirstFrame === undefined) {
      Module.skyduoFirstFrame = performance.now();
      document.getElementById('loading').hidden = true;
      keep_offline();
    }
    const now = store_stamp();
    if (now !== stamp) { stamp = now; write_store(); }
  };

  // The worker keeps this build for starts without a connection. Registered once the game is on screen,
  // so its copy of the files does not compete with the first start (a page from a file gets none).
  function keep_offline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').catch(function (error) {
      console.warn('skyduo: no offline copy: ' + error);
    });
  }

  document.addEventListener('visibilitychange', function () {
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (document.visibilityState === 'hidden') {
      write_store();
      if (audio) audio.suspend();
    } else if (audio) {
      audio.resume();
    }
  });
  window.addEventListener('pagehide', write_store);

  // Browsers start sound only after a gesture: the first tap, click or key resumes it. The same gesture
  // holds the back gesture and the orientation, which browsers allow only after one.
  function on_gesture() {
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state === 'suspended' && document.visibilityState !== 'hidden') audio.resume();
    hold_back();
    keep_portrait();
  }
  for (const kind of ['touchend', 'mousedown', 'keydown']) {
    window.addEventListener(kind, on_gesture, { capture: true, passive: true });
  }

  // The phone's back gesture would leave the page mid-run. The game has no screen that back closes or
  // pauses, so back stays in the game: one entry of our own, put back each time back takes it.
  // Module.skyduoBacksHeld counts them.
  Module.skyduoBacksHeld = 0;
  let back_held = false;
  function hold_back() {
    if (back_held) return;
    back_held = true;
    history.pushState({ skyduo: 'game' }, '');
  }
  window.addEventListener('popstate', function () {
    if (!back_held) return;
    history.pushState({ skyduo: 'game' }, '');
    Module.skyduoBacksHeld++;
  });

  // Portrait where the browser allows a lock (an installed app or full screen); elsewhere the page's
  // layout letterboxes a landscape window instead.
  let portrait_asked = false;
  function keep_portrait() {
    if (portrait_asked || !screen.orientation || typeof screen.orientation.lock !== 'function') return;
    const app = matchMedia('(display-mode: fullscreen), (display-mode: standalone)').matches;
    if (!app && !document.fullscreenElement) return;
    portrait_asked = true;
    screen.orientation.lock('portrait').catch(function () { /* not allowed here: the layout copes */ });
  }

  Module.preRun.push(function () {
    const args = Module.arguments;
    const rect = Module.canvas.getBoundingClientRect();
    args.push('--window', Math.max(1, Math.round(rect.width)) + 'x' + Math.max(1, Math.round(rect.height)));
    args.push('--data-dir', k_store_dir + '/skyduo');
    for (const name of valued) {
      if (params.has(name)) args.push('--' + name, params.get(name));
    }
    for (const name of switches) {
      if (params.has(name)) args.push('--' + name);
    }

    FS.mkdir(k_store_dir);
    FS.mount(IDBFS, {}, k_store_dir);
    addRunDependency('store');
    FS.syncfs(true, function (error) {
      if (error) console.warn('skyduo: the preference store could not be read: ' + error);
      stamp = store_stamp();
      removeRunDependency('store');
    });

    const scenario = params.get('scenario');
    if (scenario === null) return;
    // A plain name only: the file comes from this page's own scenarios folder.
    if (!/^[A-Za-z0-9_-]+$/.test(scenario)) {
      console.warn('skyduo: scenario names are letters, digits, - and _; ignoring "' + scenario + '"');
      return;
    }
    addRunDependency('scenario');
    fetch('scenarios/' + scenario + '.scenario')
      .then(function (response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        return response.text();
      })
      .then(function (text) { FS.writeFile('/' + scenario + '.scenario', text); })
      .catch(function (error) { console.warn('skyduo: scenario ' + scenario + ' not loaded: ' + error); })
      .finally(function () {
        // Passed even when it did not load, so the run fails as the desktop's does on a missing file.
        args.push('--scenario', '/' + scenario + '.scenario');
        removeRunDependency('scenario');
      });
  });
})();

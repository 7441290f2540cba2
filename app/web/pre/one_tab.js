// One tab plays at a time. Each tab keeps a whole copy of the store in memory and writes it back whole,
// and the values cannot be merged afterwards (two purchases from one balance each leave a balance of
// their own), so, as the desktop's data folder lock does, the first tab holds the store: it holds the
// browser's lock (Web Locks) for as long as it is open. A second tab shows "Sky Duo is open in another
// tab" and loads nothing until the player chooses PLAY HERE; then it asks the first tab to let go, which
// writes its last change, stops writing and shows the same screen, and only then loads the store. A
// first tab that does not answer within three seconds (the browser froze it in the background, after
// its last write on hiding) has the lock taken from it. PLAY HERE on a tab whose game was running starts
// the page afresh, which reads the store as the other tab left it. A second tab also waits in the lock's
// queue: when the first tab is closed (or a page of it still closing held the lock a moment longer), the
// lock comes to the second, which then starts by itself as a first tab would.
// `Module.skyduoTabHeld` resolves once this tab holds the store. A browser without Web Locks (a page
// served without https off this machine) plays without the guard.
(() => {
  const k_lock = 'skyduo-store';
  const k_answer_ms = 3000;
  // Set on the way to a fresh start by PLAY HERE, for that start to take over at once.
  const k_take_over = 'skyduo-take-over';
  const screen = document.getElementById('loading');
  const elsewhere = document.getElementById('elsewhere');
  const channel = 'BroadcastChannel' in window ? new BroadcastChannel('skyduo-tabs') : null;

  let holding = false;
  let release = null;
  let held_once = null;
  Module.skyduoTabHeld = new Promise((resolve) => {
    held_once = resolve;
  });

  // Resolves to whether the lock was granted; the lock is then held until `release` or the page's end.
  function request(options) {
    return new Promise((granted) => {
      navigator.locks
          .request(
              k_lock, options,
              (lock) => {
                if (!lock) return granted(false);
                holding = true;
                granted(true);
                return new Promise((done) => {
                  release = done;
                });
              })
          .catch(() => {
            // Taken by a tab that could not wait for this one's answer; or a waiting request given up.
            if (!holding) return granted(false);
            holding = false;
            Module.skyduoStoreLost();
            show_elsewhere();
          });
    });
  }

  // Queued behind the tab that holds the lock, until that tab is closed or PLAY HERE takes over.
  let queued = null;
  function wait_for_the_other_to_close() {
    queued = new AbortController();
    request({signal: queued.signal}).then((held) => {
      queued = null;
      if (!held) return;
      hide_elsewhere();
      held_once();
    });
  }

  function hide_elsewhere() {
    elsewhere.hidden = true;
    screen.classList.remove('elsewhere');
  }

  function take_over() {
    if (queued) queued.abort();
    hide_elsewhere();
    // The queue may have granted the lock a moment before the press.
    if (holding) return Promise.resolve(true);
    if (channel) channel.postMessage('hand-over');
    const waiting = new AbortController();
    const timer = setTimeout(() => waiting.abort(), k_answer_ms);
    return request({signal: waiting.signal}).then((held) => {
      clearTimeout(timer);
      return held || request({steal: true});
    });
  }

  // The game stops where it is, no sound, and the screen in front; a game that had not started yet stops
  // at its first frame.
  function show_elsewhere() {
    stop_game(Module.skyduoFirstFrame !== undefined);
    screen.classList.add('elsewhere');
    screen.hidden = false;
    elsewhere.hidden = false;
  }
  function stop_game(running) {
    if (running) Module.pauseMainLoop();
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio) audio.suspend();
  }
  Module.skyduoElsewhere = () => !elsewhere.hidden;
  Module.skyduoFrameHooks.push(() => {
    if (Module.skyduoElsewhere()) stop_game(true);
  });

  if (channel) {
    channel.onmessage = (event) => {
      if (event.data !== 'hand-over' || !holding) return;
      holding = false;
      Module.skyduoStoreHandOver().then(() => {
        release();
        show_elsewhere();
      });
    };
  }

  document.getElementById('play-here').addEventListener('click', () => {
    if (release) {
      sessionStorage.setItem(k_take_over, '1');
      window.location.reload();
      return;
    }
    take_over().then(held_once);
  });

  if (!navigator.locks) {
    console.warn('skyduo: this browser cannot keep a second tab off the store (no Web Locks)');
    held_once();
  } else if (sessionStorage.getItem(k_take_over)) {
    sessionStorage.removeItem(k_take_over);
    take_over().then(held_once);
  } else {
    request({ifAvailable: true}).then((held) => {
      if (held) return held_once();
      show_elsewhere();
      wait_for_the_other_to_close();
    });
  }
})();

// What the game asks of the phone around it: the online state for its reachability
// (`Module.skyduoOnline`), sound started by the first tap or key and stopped while the page is hidden,
// the phone's back gesture held in the game, and portrait kept where the browser can lock it.
(() => {
  Module.skyduoOnline = navigator.onLine;
  window.addEventListener('online', function() {
    Module.skyduoOnline = true;
  });
  window.addEventListener('offline', function() {
    Module.skyduoOnline = false;
  });

  document.addEventListener('visibilitychange', function() {
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (!audio) return;
    if (document.visibilityState === 'hidden')
      audio.suspend();
    else
      audio.resume();
  });

  // Browsers start sound only after a gesture: the first tap, click or key resumes it. The same gesture
  // holds the back gesture and the orientation, which browsers allow only after one.
  function on_gesture() {
    const audio = Module.SDL2 && Module.SDL2.audioContext;
    if (audio && audio.state === 'suspended' && document.visibilityState !== 'hidden') audio.resume();
    hold_back();
    keep_portrait();
  }
  for (const kind of ['touchend', 'mousedown', 'keydown']) {
    window.addEventListener(kind, on_gesture, {capture: true, passive: true});
  }

  // The phone's back gesture would leave the page mid-run. The game has no screen that back closes or
  // pauses, so back stays in the game: one entry of our own, put back each time back takes it.
  // Module.skyduoBacksHeld counts them.
  Module.skyduoBacksHeld = 0;
  let back_held = false;
  function hold_back() {
    if (back_held) return;
    back_held = true;
    history.pushState({skyduo: 'game'}, '');
  }
  window.addEventListener('popstate', function() {
    if (!back_held) return;
    history.pushState({skyduo: 'game'}, '');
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
    screen.orientation.lock('portrait').catch(function() { /* not allowed here: the layout copes */ });
  }
})();

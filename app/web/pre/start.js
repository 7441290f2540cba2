// The game's first frame: `Module.skyduoFirstFrame` is its time, in milliseconds after navigation
// began; the page's loading screen (app/web/loader.js) goes at that frame, and the worker that keeps
// the build for offline starts is registered.
(() => {
  Module.skyduoFrameHooks.push(function() {
    if (Module.skyduoFirstFrame !== undefined) return;
    Module.skyduoFirstFrame = performance.now();
    document.getElementById('loading').hidden = true;
    keep_offline();
  });

  // Registered once the game is on screen, so its copy of the files does not compete with the first
  // start (a page from a file gets none).
  function keep_offline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').catch(function(error) {
      console.warn('skyduo: no offline copy: ' + error);
    });
  }
})();

// The game's first frame: `Module.skyduoFirstFrame` is its time, in milliseconds after navigation
// began; the page's loading screen (app/web/loader.js) goes at that frame, and the worker that keeps
// the build for offline starts is registered. A run that ends with an error (a bad address such as
// ?level=abc, a missing scenario) brings the loading screen back with what the game printed on standard
// error, as the desktop prints it, in place of a bar that would wait forever.
(() => {
  Module.skyduoFrameHooks.push(function() {
    if (Module.skyduoFirstFrame !== undefined) return;
    Module.skyduoFirstFrame = performance.now();
    document.getElementById('loading').hidden = true;
    keep_offline();
  });

  const said = [];
  Module.skyduoLines.push((text, error) => {
    if (error) said.push(text);
  });
  Module.onGameExit = (status) => {
    if (status === 0) return;
    document.getElementById('loading-text').textContent = 'STOPPED';
    const lines = document.getElementById('loading-said');
    lines.textContent = said.join('\n') || 'skyduo: exit ' + status;
    lines.hidden = false;
    document.getElementById('loading').hidden = false;
  };

  // Registered once the game is on screen, so its copy of the files does not compete with the first
  // start (a page from a file gets none).
  function keep_offline() {
    if (!('serviceWorker' in navigator)) return;
    navigator.serviceWorker.register('sw.js').catch(function(error) {
      console.warn('skyduo: no offline copy: ' + error);
    });
  }
})();

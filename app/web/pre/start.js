// The game's start. The font the loader downloaded goes where the game reads it. At the game's first
// frame (`Module.skyduoFirstFrame` is its time, in milliseconds after navigation began) the worker that
// keeps the build for offline starts is registered; from then on the page's loading screen
// (app/web/loader.js) follows the game's own with its bar, and goes once the game's is done. A run that ends
// with an error (a bad address such as ?level=abc, a missing scenario) brings the loading screen back with
// what the game printed on standard error, as the desktop prints it, in place of a bar that would wait
// forever.
(() => {
  const k_font_dir = '/usr/share/fonts/truetype/comfortaa';
  Module.preRun.push(() => {
    FS.mkdirTree(k_font_dir);
    FS.writeFile(k_font_dir + '/Comfortaa-Bold.ttf', new Uint8Array(Module.skyduoFont));
  });

  let loading = true;
  Module.skyduoFrameHooks.push(() => {
    if (Module.skyduoFirstFrame === undefined) {
      Module.skyduoFirstFrame = performance.now();
      keep_offline();
    }
    if (!loading || Module.skyduoElsewhere()) return;
    const fraction = Module.ccall('skyduo_loading', 'number', [], []);
    Module.skyduoGameLoading(fraction);
    if (fraction < 1) return;
    loading = false;
    document.getElementById('loading').hidden = true;
  });

  const said = [];
  Module.skyduoLines.push((text, error) => {
    if (error) said.push(text);
  });
  Module.onGameExit = (status) => {
    if (status === 0) return;
    document.getElementById('loading').classList.add('stopped');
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

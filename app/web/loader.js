// The page's loader: downloads the game's font (fonts/Comfortaa-Bold.ttf, which the loading screen's words
// wait for), its module (index.wasm) and its packed files (index.data), hands them to the game's script
// (Module.skyduoFont, Module.wasmBinary and Module.getPreloadedPackage, so it fetches none of them again)
// and then starts that script. The loading screen has one bar: the bytes received fill its first 60 %,
// and the game's own loading screen, which this one stays over, the rest (`Module.skyduoGameLoading`,
// called by app/web/pre/start.js, which takes the screen away once the game's is done). A download that
// fails shows why and a button that tries the missing files again. It caches nothing: the worker does.
var Module = typeof Module !== 'undefined' ? Module : {};

(() => {
  const k_download_share = 0.6;
  const files = [
    {url: 'fonts/Comfortaa-Bold.ttf', received: 0, total: 0, bytes: null},
    {url: 'index.wasm', received: 0, total: 0, bytes: null},
    {url: 'index.data', received: 0, total: 0, bytes: null}
  ];
  const screen = document.getElementById('loading');
  const bar = document.getElementById('loading-bar');
  const failed = document.getElementById('loading-failed');

  // `whole` is the share of the whole loading done, 0 to 1.
  function show_bar(whole) {
    const percent = Math.min(100, Math.floor(whole * 100));
    bar.setAttribute('aria-valuenow', String(percent));
    document.getElementById('loading-fill').style.width = percent + '%';
    document.getElementById('loading-text').textContent = 'LOADING ' + percent + ' %';
  }
  Module.skyduoGameLoading = (fraction) => show_bar(k_download_share + (1 - k_download_share) * fraction);

  function show_progress() {
    let received = 0;
    let total = 0;
    let known = true;
    for (const file of files) {
      received += file.received;
      // Without a length (a server that compresses on the fly) a file's size is known once it is in.
      const size = file.total || (file.bytes ? file.received : 0);
      known = known && size > 0;
      total += size;
    }
    bar.dataset.received = String(received);
    bar.dataset.total = String(total);
    show_bar(known ? (k_download_share * received) / total : 0);
  }

  function download(file) {
    file.received = 0;
    file.total = 0;
    return fetch(file.url)
        .then(function(response) {
          if (!response.ok) throw new Error(file.url + ' answered ' + response.status);
          file.total = Number(response.headers.get('Content-Length')) || 0;
          const reader = response.body.getReader();
          const parts = [];
          function next() {
            return reader.read().then(function(step) {
              if (step.done) return;
              parts.push(step.value);
              file.received += step.value.length;
              show_progress();
              return next();
            });
          }
          return next().then(function() {
            const bytes = new Uint8Array(file.received);
            let at = 0;
            for (const part of parts) {
              bytes.set(part, at);
              at += part.length;
            }
            file.total = file.received;
            file.bytes = bytes.buffer;
            show_progress();
            if (file === files[0]) letter(bytes.buffer);
          });
        })
        .catch(function(error) {
          throw new Error(file.url + ': ' + (error && error.message ? error.message : error));
        });
  }

  // The screen's words in the game's own font, shown once it is in.
  function letter(font) {
    const face = new FontFace('Comfortaa', font, {weight: 'bold'});
    face.load().then(() => {
      document.fonts.add(face);
      screen.classList.add('fonted');
    });
  }

  function fail(reason) {
    show_failure('The game could not be downloaded (' + reason + '). Check the connection and try again.');
  }

  function show_failure(message) {
    console.warn('skyduo: ' + message);
    document.getElementById('loading-reason').textContent = message;
    failed.hidden = false;
    screen.hidden = false;
    document.getElementById('loading-text').textContent = 'NOT LOADED';
  }

  function start_game() {
    Module.skyduoFont = files[0].bytes;
    Module.wasmBinary = files[1].bytes;
    Module.getPreloadedPackage = function() {
      const data = files[2].bytes;
      files[2].bytes = null;
      return data;
    };
    const script = document.createElement('script');
    script.src = document.getElementById('game-script').content.querySelector('script').getAttribute('src');
    script.onerror = function() {
      script.remove();
      fail(script.src + ' did not load');
    };
    document.body.appendChild(script);
  }

  function load() {
    failed.hidden = true;
    Promise
        .all(files
                 .filter(function(file) {
                   return !file.bytes;
                 })
                 .map(download))
        .then(start_game, function(error) {
          fail(error.message);
        });
  }

  // A module that stops (a broken file, too little memory, a fault in the game) shows the same screen,
  // and a reload of the whole page is its retry.
  let aborted = false;
  Module.onAbort = function(what) {
    aborted = true;
    show_failure('The game stopped (' + what + '). Try again to start it afresh.');
  };

  document.getElementById('retry').addEventListener('click', function() {
    if (aborted)
      window.location.reload();
    else
      load();
  });
  load();
})();

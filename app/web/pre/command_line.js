// The game's command line, from the page's address: index.html?scenario=NAME&level=N&seed=N&fixed-dt=S&
// network=W&ads=W&bot&bot-levels=N&stats&verbose fetches scenarios/NAME from the same origin and passes it as
// --scenario; the window is the canvas's size in CSS pixels (SDL draws at the device pixel ratio), and
// the data folder is the store's (app/web/pre/store.js).
(() => {
  const params = Module.skyduoParams;
  const valued = ['level', 'seed', 'fixed-dt', 'network', 'ads', 'bot-levels'];
  const switches = ['bot', 'stats', 'verbose'];

  Module.preRun.push(function() {
    const args = Module.arguments;
    const rect = Module.canvas.getBoundingClientRect();
    args.push('--window', Math.max(1, Math.round(rect.width)) + 'x' + Math.max(1, Math.round(rect.height)));
    args.push('--data-dir', Module.skyduoDataDir);
    for (const name of valued) {
      if (params.has(name)) args.push('--' + name, params.get(name));
    }
    for (const name of switches) {
      if (params.has(name)) args.push('--' + name);
    }

    const scenario = params.get('scenario');
    if (scenario === null) return;
    // A plain name only: the file comes from this page's own scenarios folder.
    if (!/^[A-Za-z0-9_-]+$/.test(scenario)) {
      Module.printErr('skyduo: scenario names are letters, digits, - and _; ignoring "' + scenario + '"');
      return;
    }
    addRunDependency('scenario');
    fetch('scenarios/' + scenario + '.scenario')
        .then(function(response) {
          if (!response.ok) throw new Error('HTTP ' + response.status);
          return response.text();
        })
        .then(function(text) {
          FS.writeFile('/' + scenario + '.scenario', text);
        })
        .catch(function(error) {
          Module.printErr('skyduo: scenario ' + scenario + ' not loaded: ' + error);
        })
        .finally(function() {
          // Passed even when it did not load, so the run fails as the desktop's does on a missing file.
          args.push('--scenario', '/' + scenario + '.scenario');
          removeRunDependency('scenario');
        });
  });
})();

// The preference store on the browser's persistent file system (IndexedDB), loaded before main runs,
// written back after every change the game commits (looked for after each frame) and when the page is
// hidden or closed. `Module.skyduoStoreSaved()` resolves once every change seen so far is written.
(() => {
  const k_store_dir = '/store';
  Module.skyduoDataDir = k_store_dir + '/skyduo';

  // One sync at a time; a change seen while one runs is written by the next.
  let syncing = false;
  let again = false;
  let stamp = '';
  let idle = [];
  function write_store() {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function(error) {
      syncing = false;
      if (error) console.warn('skyduo: the preference store could not be saved: ' + error);
      if (again) {
        again = false;
        return write_store();
      }
      for (const done of idle.splice(0)) done();
    });
  }
  Module.skyduoStoreSaved = function() {
    return new Promise(function(done) {
      if (syncing)
        idle.push(done);
      else
        done();
    });
  };
  // The files' sizes and change times: SQLite's commit changes its journal before the call returns.
  function store_stamp() {
    let text = '';
    try {
      for (const name of FS.readdir(Module.skyduoDataDir)) {
        if (name === '.' || name === '..') continue;
        const stat = FS.stat(Module.skyduoDataDir + '/' + name);
        text += name + ':' + stat.size + ':' + stat.mtime.getTime() + ';';
      }
    } catch (error) {
      // no store folder yet
    }
    return text;
  }
  Module.skyduoFrameHooks.push(function() {
    const now = store_stamp();
    if (now !== stamp) {
      stamp = now;
      write_store();
    }
  });

  document.addEventListener('visibilitychange', function() {
    if (document.visibilityState === 'hidden') write_store();
  });
  window.addEventListener('pagehide', write_store);

  Module.preRun.push(function() {
    FS.mkdir(k_store_dir);
    FS.mount(IDBFS, {}, k_store_dir);
    addRunDependency('store');
    FS.syncfs(true, function(error) {
      if (error) console.warn('skyduo: the preference store could not be read: ' + error);
      stamp = store_stamp();
      removeRunDependency('store');
    });
  });
})();

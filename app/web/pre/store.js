// The preference store's files (the game's SQLite store in /store/skyduo) live in memory while the game
// runs and in the browser's IndexedDB between visits. They are loaded once this tab holds the store
// (app/web/pre/one_tab.js) and before main runs, and written back after every frame that changed them and
// when the page is hidden or closed, each write one transaction with every file changed since the last
// one that landed.
// A write that fails (a full disk, the site's data cleared during play, the database closed under the
// page) is kept: the files stay changed in memory, the write is tried again every second until it lands,
// and a database that was closed is opened afresh (and, cleared, written whole). The first failure prints
// one console line and `Module.skyduoStoreSaving` goes false, which the game's store reads
// (platform/prefs/store_files_web.cpp) to tell the player "PROGRESS IS NOT BEING SAVED"; the write that
// lands again says so on the console and sets it true again.
// The database has the layout of emscripten's IDBFS, which earlier builds wrote: one database named after
// the folder, one record per path with its time, mode and contents.
// `Module.skyduoStoreSaved()` resolves once every change seen so far is in the database.
(() => {
  const k_store_dir = '/store';
  const k_database = k_store_dir;
  const k_database_version = 21;
  const k_table = 'FILE_DATA';
  const k_retry_ms = 1000;
  Module.skyduoDataDir = k_store_dir + '/skyduo';

  // The open connection; null once it closed or before it opened.
  let database = null;
  // The change time of each path as the database holds it.
  let saved = new Map();

  // Cleared site data closes the connection, and the next one may find an empty database: every file is
  // written again.
  function forget(connection) {
    if (database !== connection) return;
    database = null;
    saved = new Map();
  }

  function open_database() {
    if (database) return Promise.resolve(database);
    return new Promise((resolve, reject) => {
      const request = indexedDB.open(k_database, k_database_version);
      request.onupgradeneeded = () => {
        const made = request.result;
        const table = made.objectStoreNames.contains(k_table) ? request.transaction.objectStore(k_table) :
                                                                made.createObjectStore(k_table);
        if (!table.indexNames.contains('timestamp'))
          table.createIndex('timestamp', 'timestamp', {unique: false});
      };
      request.onsuccess = () => {
        const opened = request.result;
        opened.onclose = () => forget(opened);
        opened.onversionchange = () => {
          opened.close();
          forget(opened);
        };
        database = opened;
        resolve(opened);
      };
      request.onerror = () => reject(request.error);
    });
  }

  // Every folder and file under the store's folder, by path, with its change time. (No destructuring in
  // this folder's files: emscripten's minifier breaks it.)
  function local_files() {
    const files = new Map();
    const folders = [k_store_dir];
    while (folders.length) {
      const folder = folders.pop();
      for (const name of FS.readdir(folder)) {
        if (name === '.' || name === '..') continue;
        const path = folder + '/' + name;
        const stat = FS.stat(path);
        if (FS.isDir(stat.mode)) folders.push(path);
        files.set(path, stat);
      }
    }
    return files;
  }

  function load() {
    return open_database().then((opened) => new Promise((resolve, reject) => {
                                  const records = [];
                                  const transaction = opened.transaction([k_table], 'readonly');
                                  transaction.objectStore(k_table).openCursor().onsuccess = (event) => {
                                    const cursor = event.target.result;
                                    if (!cursor) return;
                                    records.push({path: cursor.key, record: cursor.value});
                                    cursor.continue();
                                  };
                                  transaction.oncomplete = () => {
                                    // Folders before the files inside them.
                                    records.sort((a, b) => (a.path < b.path ? -1 : 1));
                                    for (const entry of records) {
                                      const path = entry.path;
                                      const record = entry.record;
                                      if (FS.isDir(record.mode))
                                        FS.mkdirTree(path, record.mode);
                                      else
                                        FS.writeFile(path, record.contents, {canOwn: true});
                                      FS.chmod(path, record.mode);
                                      FS.utime(path, record.timestamp, record.timestamp);
                                      saved.set(path, record.timestamp.getTime());
                                    }
                                    resolve();
                                  };
                                  transaction.onabort = () => reject(transaction.error);
                                }));
  }

  // One transaction with every path changed since the last write that landed.
  function write_changes() {
    const files = local_files();
    const changed = [...files.keys()].filter((path) => saved.get(path) !== files.get(path).mtime.getTime());
    const removed = [...saved.keys()].filter((path) => !files.has(path));
    if (!changed.length && !removed.length) return Promise.resolve();
    return open_database().then((opened) => new Promise((resolve, reject) => {
                                  // A connection closing under the page throws here; the next try opens
                                  // another.
                                  const transaction = opened.transaction([k_table], 'readwrite');
                                  const table = transaction.objectStore(k_table);
                                  for (const path of changed) {
                                    const stat = files.get(path);
                                    const record = {timestamp: stat.mtime, mode: stat.mode};
                                    if (!FS.isDir(stat.mode)) record.contents = FS.readFile(path);
                                    table.put(record, path);
                                  }
                                  for (const path of removed) table.delete(path);
                                  transaction.oncomplete = () => {
                                    for (const path of changed)
                                      saved.set(path, files.get(path).mtime.getTime());
                                    for (const path of removed) saved.delete(path);
                                    resolve();
                                  };
                                  // A full disk aborts the transaction as it commits; a failed request aborts
                                  // it too.
                                  transaction.onabort = () =>
                                      reject(transaction.error || new Error('the write was aborted'));
                                }));
  }

  // One write at a time; a change seen while one runs is written by the next. While this tab does not
  // hold the store it writes nothing.
  let writable = false;
  let writing = null;
  let again = false;
  let failure = null;
  let retry = null;
  const idle = [];

  function write_back() {
    if (!writable) return;
    if (writing) {
      again = true;
      return;
    }
    clearTimeout(retry);
    retry = null;
    again = false;
    writing = write_changes().then(landed, failed).finally(() => {
      writing = null;
      if (again)
        write_back();
      else if (!retry)
        for (const done of idle.splice(0)) done();
    });
  }

  function landed() {
    if (!failure) return;
    failure = null;
    console.warn('skyduo: progress is saved again');
    Module.skyduoStoreSaving = true;
  }

  function failed(error) {
    if (!failure) {
      console.warn(
          'skyduo: progress is not being saved (' + describe(error) + '); trying again every second');
      Module.skyduoStoreSaving = false;
    }
    failure = error;
    if (error && error.name === 'InvalidStateError') forget(database);
    retry = setTimeout(write_back, k_retry_ms);
  }

  function describe(error) {
    if (!error) return 'unknown error';
    return error.name ? error.name + ': ' + error.message : String(error);
  }

  Module.skyduoStoreSaved = () => new Promise((done) => {
    if (writable && (writing || retry))
      idle.push(done);
    else
      done();
  });

  // The files' sizes and change times: SQLite's commit changes its journal before the call returns.
  let stamp = '';
  function store_stamp() {
    let text = '';
    local_files().forEach((stat, path) => {
      text += path + ':' + stat.size + ':' + stat.mtime.getTime() + ';';
    });
    return text;
  }
  Module.skyduoFrameHooks.push(() => {
    const now = store_stamp();
    if (now === stamp) return;
    stamp = now;
    write_back();
  });
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'hidden') write_back();
  });
  window.addEventListener('pagehide', write_back);

  function stop_writing() {
    writable = false;
    clearTimeout(retry);
    retry = null;
  }

  // Another tab takes the game over: the writes under way end (one that fails is not tried again) and
  // nothing is written from then on.
  Module.skyduoStoreHandOver = () => {
    write_back();
    const settled = () => (writing ? writing.then(settled) : Promise.resolve());
    return settled().then(stop_writing);
  };
  // Another tab took the game over without waiting for this one.
  Module.skyduoStoreLost = stop_writing;

  // A store that cannot be read is never written over: defaults play, and the player is told.
  Module.preRun.push(() => {
    FS.mkdir(k_store_dir);
    addRunDependency('store');
    Module.skyduoTabHeld.then(load)
        .then(
            () => {
              writable = true;
            },
            failed_read)
        .finally(() => {
          stamp = store_stamp();
          removeRunDependency('store');
        });
  });

  function failed_read(error) {
    console.warn(
        'skyduo: progress is not being saved: the stored progress could not be read (' + describe(error) +
        ')');
    Module.skyduoStoreSaving = false;
  }
})();

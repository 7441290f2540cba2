// The page's service worker: keeps every file of one build in a cache named by that build's version (a
// hash of its files, written in at build time) and answers the page from it, so the game starts without
// a connection. A new build installs beside the old one and takes over only once no page of the old one
// is open (the next start of the app); then the old cache goes. A running page thus never gets files
// of two builds. Files outside the build (the tests' scenarios) come from the network as before.
const k_version = '@VERSION@';
// The build's files, spaced apart (a string, so that the template is JavaScript too).
const k_files = '@FILES@'.split(' ');
const k_prefix = 'skyduo-';
const k_cache = k_prefix + k_version;

self.addEventListener('install', (event) => {
  // 'reload': the files from the server itself, never from the browser's own HTTP cache.
  event.waitUntil(caches.open(k_cache).then(
      (cache) => cache.addAll(k_files.map((file) => new Request(file, {cache: 'reload'})))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then(
      (names) => Promise.all(names.filter((name) => name.startsWith(k_prefix) && name !== k_cache)
                                 .map((name) => caches.delete(name)))));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page's address carries the command line (?level=…): the page is the same file whatever it says.
  event.respondWith(caches.open(k_cache)
                        .then((cache) => cache.match(request, {ignoreSearch: true}))
                        .then((hit) => hit || fetch(request)));
});

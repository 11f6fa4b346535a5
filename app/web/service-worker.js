// The page's service worker: the page, the program, its data and icons are cached on the first
// visit, so that later visits start from the cache, with or without a network. The cache is
// named after the build (scripts/web writes its name in): a new build's worker fills a cache of
// its own, takes over, and removes the caches of earlier builds (the kept sounds, page.js, are
// another cache).
var kCache = 'tickshot-page-@BUILD@';
var kFiles = ['./', 'manifest.webmanifest', 'tickshot.js', 'tickshot.wasm', 'tickshot.data',
              'tickshot-sounds.js', 'tickshot-sounds.wasm', 'icon-192.png', 'icon-512.png',
              'icon-maskable-192.png', 'icon-maskable-512.png'];

self.addEventListener('install', function (event) {
  // As the server has them now (revalidated, not taken from the browser's own cache unasked):
  // never a file of an earlier build, and no second download of what the visit just fetched
  // where the server answers a revalidation.
  event.waitUntil(caches.open(kCache).then(function (cache) {
    return cache.addAll(kFiles.map(function (file) { return new Request(file, { cache: 'no-cache' }); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf('tickshot-page-') === 0 && name !== kCache;
    }).map(function (name) { return caches.delete(name); }));
  }).then(function () { return self.clients.claim(); }));
});

// The page's address carries its settings (?level=3): the cached page serves every one of them.
self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== location.origin) return;
  event.respondWith(caches.open(kCache).then(function (cache) {
    return cache.match(request, { ignoreSearch: true }).then(function (hit) {
      return hit || fetch(request);
    });
  }));
});

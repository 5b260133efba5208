// The page's service worker: it keeps every file of one build in a cache named after the build, and
// answers the page's requests from there, so that the game starts without a network once it was
// loaded. A new build's worker fills its own cache and waits; the page offers to reload, and the worker
// then takes over and drops the older caches. The list and version are written in by the build.
const VERSION = '@VOLLEY_VERSION@';
const CACHE = `volley-${VERSION}`;
const FILES = @VOLLEY_PRECACHE@;

self.addEventListener('install', (event) => {
  // Past the browser's HTTP cache, so that the cache holds this build's files and no older copy.
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((name) => name.startsWith('volley-') && name !== CACHE)
                                      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  // The page under any address of its folder (index.html?seed=7, ./) is the one page.
  const cached = caches.open(CACHE).then((cache) => request.mode === 'navigate'
    ? cache.match('index.html') : cache.match(request, { ignoreSearch: true }));
  event.respondWith(cached.then((response) => response || fetch(request)));
});

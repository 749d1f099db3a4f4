// Caches every file of the page on install, so that after one visit the game starts offline.
// The cache is named after the build (make_page.py writes VERSION and FILES), so a new build
// installs its own cache and drops the old one. The new cache is filled from the network itself,
// never from the browser's HTTP cache, which may still hold the last build's files.
'use strict';
const CACHE = 'duel-@VERSION@';
const FILES = @FILES@;

self.addEventListener('install', e => {
  e.waitUntil(caches.open(CACHE)
    .then(c => c.addAll(FILES.map(f => new Request(f, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', e => {
  e.waitUntil(caches.keys()
    .then(keys => Promise.all(keys.filter(k => k.startsWith('duel-') && k !== CACHE).map(k => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// From the cache first (the address's query is the page's own business, and the page itself is
// kept once, as the folder's address); the network only for what the cache does not hold.
self.addEventListener('fetch', e => {
  if (e.request.method !== 'GET') return;
  const url = new URL(e.request.url);
  const key = url.pathname.endsWith('/index.html') ? new URL('./', url).href : e.request;
  e.respondWith(caches.open(CACHE).then(c =>
    c.match(key, { ignoreSearch: true }).then(hit => hit || fetch(e.request))));
});

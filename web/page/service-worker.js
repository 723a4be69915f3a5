// Keeps the page's files for use offline: at install every file of this build is put into a
// cache named after the build, and each request for one of them is answered from it. A new
// build comes with a new worker (its name and list differ); it waits until the running page
// has loaded all it needs, then takes over and removes the older caches.
'use strict';

const Build = '@BUILD@';
const Files = ['@FILES@'];
const CacheName = 'velmora-' + Build;

// A file whose name holds the build's hash never changes: the copy the page has loaded, in
// the browser's own cache, is taken as it is, so a first visit downloads each file once.
// The few without it (the page, asked for at the address it is visited at, and the
// manifest) are checked with the server, which answers "not modified" for the copy the
// browser has.
const hashed = (name) => name.includes('.' + Build + '.');
const address = (name) => (name === 'index.html' ? './' : name);
self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CacheName);
    await Promise.all(Files.map(async (name) => {
      const mode = hashed(name) ? 'default' : 'no-cache';
      const response = await fetch(new Request(address(name), { cache: mode }));
      if (!response.ok) throw new Error(name + ': ' + response.status);
      await cache.put(name, response);
    }));
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys()) {
      if (name.startsWith('velmora-') && name !== CacheName) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

// The page asks a waiting worker to take over once it runs on the files it loaded.
self.addEventListener('message', (event) => {
  if (event.data === 'velmora-take-over') self.skipWaiting();
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!Files.includes(name)) return;
  event.respondWith((async () => {
    const cache = await caches.open(CacheName);
    return (await cache.match(name)) || fetch(request);
  })());
});

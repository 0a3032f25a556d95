// The page's offline copy: a service worker that keeps one whole build of the game (the page, the
// program, the wasm, the data, the manifest and the icons) in a cache named after the build, and
// serves every one of those files from it, online or not.
//
// A new build (a new sw.js, which names another build) is fetched into a cache of its own and
// each file checked against the digest its build listed: a server part-way through an update, or
// a file of another build, fails the install, and the old copy stays whole. The new worker then
// waits: the page takes it at its next start, before it loads anything (page.js), and the old
// build's cache is dropped. So a game only ever runs on one build's files.
//
// BUILD and FILES come first in the served sw.js, written by scripts/web-stamp.mjs.
/* global BUILD, FILES */

const CACHE = 'gearyard-' + BUILD;

function hex(buffer) {
  return Array.from(new Uint8Array(buffer), (b) => b.toString(16).padStart(2, '0')).join('');
}

async function fill() {
  const cache = await caches.open(CACHE);
  for (const file of FILES) {
    const response = await fetch(new Request(file.url, { cache: 'no-store' }));
    if (!response.ok) throw new Error(`${file.url}: ${response.status}`);
    const body = await response.arrayBuffer();
    const digest = hex(await crypto.subtle.digest('SHA-256', body));
    if (digest !== file.sha256) throw new Error(`${file.url} is not the file of build ${BUILD}`);
    const headers = new Headers({
      'Content-Type': response.headers.get('Content-Type') || 'application/octet-stream',
      'Content-Length': String(body.byteLength),
    });
    await cache.put(file.url, new Response(body, { status: 200, headers }));
  }
}

self.addEventListener('install', (event) => {
  event.waitUntil(fill().catch(async (e) => {
    await caches.delete(CACHE);  // never half a build
    throw e;
  }));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(names
    .filter((name) => name.startsWith('gearyard-') && name !== CACHE)
    .map((name) => caches.delete(name)))));
});

// The page asks a waiting worker to take over at its start, before it has loaded anything.
self.addEventListener('message', (event) => {
  if (event.data === 'take-over') event.waitUntil(self.skipWaiting());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page, whatever its address within the scope ("./", "index.html", "?from=home").
    const hit = request.mode === 'navigate'
      ? await cache.match('index.html')
      : await cache.match(request, { ignoreSearch: true });
    if (!hit) return fetch(request);
    // Each answer says its build, so the page can tell it loaded one build only.
    const headers = new Headers(hit.headers);
    headers.set('Gearyard-Build', BUILD);
    return new Response(await hit.arrayBuffer(), { status: 200, headers });
  })());
});

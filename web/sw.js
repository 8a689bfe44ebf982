// The page's files kept for playing without the network. Every file the page loads names its
// build (?v=…) and is answered from that build's store when it is there, so a page is served
// one build's files only. The page itself is asked of the network first, and taken from the
// store of the last build kept whole when the network fails or is slow. The page fills the
// stores (it has the large files already) and drops the old builds' once a new one is whole.
'use strict';
const kPageWaitMs = 4000;  // a network slower than this for the page: the kept one starts

async function keptPage() {
  const current = await caches.match('current', { cacheName: 'zorble-kept' });
  return current ? caches.match('./', { cacheName: 'zorble-' + (await current.text()) }) : undefined;
}

self.addEventListener('install', () => self.skipWaiting());
self.addEventListener('activate', (e) => e.waitUntil(self.clients.claim()));

self.addEventListener('fetch', (e) => {
  const request = e.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== location.origin) return;
  if (request.mode === 'navigate') {
    const network = fetch(request);
    const late = new Promise((resolve) => setTimeout(resolve, kPageWaitMs)).then(keptPage);
    e.respondWith(Promise.race([network.catch(() => null), late])
      .then((r) => r || keptPage().then((k) => k || network)));
    return;
  }
  const build = url.searchParams.get('v');
  if (build) e.respondWith(caches.match(request, { cacheName: 'zorble-' + build }).then((r) => r || fetch(request)));
});

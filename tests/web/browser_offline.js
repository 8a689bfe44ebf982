// The page installable and playable offline, in the system's Chromium, headless: the manifest
// parses and its icons are the sizes it says; a first visit downloads each file once (the figure
// is printed); with the server gone a reload still draws the title; a new build served at the
// same address is the next load's, every file of it, and the old build's files are dropped.
// node browser_offline.js BUILD_WEB_DIR [CMAKE]
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const puppeteer = require('puppeteer-core');
const { serve } = require('./serve.js');
const { sleep, check, failed, until, started } = require('./page_trace.js');

const [dir, cmake = 'cmake'] = process.argv.slice(2);
const FILES = ['index.html', 'page.js', 'zorble.js', 'zorble.wasm', 'data.dat', 'sw.js', 'manifest.webmanifest',
               'icon-180.png', 'icon-192.png', 'icon-512.png'];
const titleDrawn = (l) => l.SceneState === 0 && (l.draws || []).some((d) => d[0] === 'img' && d[1] === 'title_back.png');

// The build as made, and another build of it: page.js changed, stamped again.
function twoBuilds() {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'zorble-offline-'));
  const [first, second] = [path.join(root, 'first'), path.join(root, 'second')];
  for (const d of [first, second]) {
    fs.mkdirSync(d);
    for (const f of FILES) fs.copyFileSync(path.join(dir, f), path.join(d, f));
  }
  fs.appendFileSync(path.join(second, 'page.js'), "\nwindow.builtAs = 'second';\n");
  const r = spawnSync(cmake, [`-DSRC=${path.join(__dirname, '../../web')}`, `-DDIR=${second}`, '-P',
                              path.join(__dirname, '../../web/stamp.cmake')], { encoding: 'utf8' });
  if (r.status !== 0) throw new Error('stamping the second build: ' + r.stderr);
  return { root, first, second };
}

// A server that counts what it sends, by file.
async function countingServer(d, port) {
  const server = await serve(d, port);
  server.sent = new Map();
  server.on('request', (req, res) => res.on('finish', () => {
    const name = new URL(req.url, 'http://x').pathname;
    const file = path.join(d, name === '/' ? 'index.html' : name.slice(1));
    const size = res.statusCode === 200 && req.method === 'GET' ? fs.statSync(file).size : 0;
    server.sent.set(name, (server.sent.get(name) || []).concat(size));
  }));
  return server;
}
function stop(server) {
  server.closeAllConnections();
  return new Promise((resolve) => server.close(resolve));
}

const buildOf = (page) => page.evaluate(() => document.querySelector('script[data-build]').dataset.build);
const stored = (page) => page.evaluate(async () => {
  const out = {};
  for (const name of await caches.keys()) out[name] = (await (await caches.open(name)).keys()).length;
  return out;
});

async function main() {
  const builds = twoBuilds();
  let server = await countingServer(builds.first, 0);
  const port = server.address().port;
  const base = `http://127.0.0.1:${port}/`;
  const browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
                                           args: ['--no-sandbox', '--mute-audio'] });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1000, height: 700 });
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));

    await page.goto(base + '?trace=1&seed=7', { waitUntil: 'load' });
    check(await started(page) && await until(page, titleDrawn, 20000), 'first visit: the title is drawn');
    const first = await buildOf(page);
    // The page, page.js, zorble.js, zorble.wasm and data.dat of this build, and which build is kept.
    const keptWhole = (build) => page.waitForFunction(async (build) => {
      const names = (await caches.keys()).filter((n) => /^zorble-[0-9a-f]{16}$/.test(n));
      const current = await caches.match('current', { cacheName: 'zorble-kept' });
      return names.length === 1 && names[0] === 'zorble-' + build && (await (await caches.open(names[0])).keys()).length === 5 &&
             !!current && (await current.text()) === build && !!navigator.serviceWorker.controller;
    }, { timeout: 30000, polling: 200 }, build).then(() => true, () => false);
    const kept = await keptWhole(first);
    check(kept, `the service worker keeps the build's files (${JSON.stringify(await stored(page))})`);
    let bytes = 0;
    for (const sizes of server.sent.values()) bytes += sizes.reduce((a, b) => a + b, 0);
    // The small files may come twice from a server that forbids caching (this one); the large
    // ones the page hands to the worker.
    const twice = ['/data.dat', '/zorble.wasm'].filter((name) => (server.sent.get(name) || []).length !== 1);
    check(twice.length === 0, `first visit: data.dat and zorble.wasm downloaded once each (not once: ${twice.join(' ') || 'none'})`);
    console.log(`first visit: ${bytes} bytes (${[...server.sent].map(([n, s]) => `${n} ${s.join('+')}`).join(', ')})`);

    // The manifest through the browser's own reading, and each icon the size it says.
    const session = await page.target().createCDPSession();
    const manifest = await session.send('Page.getAppManifest');
    const parsed = JSON.parse(manifest.data || '{}');
    check(manifest.errors.length === 0 && parsed.icons && parsed.icons.length >= 2 && /^(fullscreen|standalone)$/.test(parsed.display) &&
          parsed.orientation === 'landscape', `the manifest parses (${manifest.errors.map((e) => e.message).join('; ') || 'no error'})`);
    for (const icon of parsed.icons || []) {
      const size = await page.evaluate(async (src) => {
        const r = await fetch(src);
        const b = new DataView(await r.arrayBuffer());
        return r.ok && b.getUint32(0) === 0x89504e47 ? `${b.getUint32(16)}x${b.getUint32(20)}` : 'none';
      }, icon.src);
      check(size === icon.sizes, `icon ${icon.src} is ${icon.sizes} (${size})`);
    }

    // The network cut: the server is gone, and the page still starts.
    await stop(server);
    await page.reload({ waitUntil: 'load' });
    check(await started(page) && await until(page, titleDrawn, 20000), 'offline: a reload draws the title');

    // A new build at the same address: the next load is entirely the new one.
    server = await countingServer(builds.second, port);
    await page.reload({ waitUntil: 'load' });
    check(await started(page) && await until(page, titleDrawn, 20000), 'new build: the title is drawn');
    const second = await buildOf(page);
    const loaded = await page.evaluate(() => performance.getEntriesByType('resource').map((e) => e.name).filter((n) => n.includes('?v=')));
    const old = loaded.filter((n) => !n.endsWith('?v=' + second));
    check(second !== first && (await page.evaluate(() => window.builtAs)) === 'second' && loaded.length >= 3 && old.length === 0,
          `new build: ${first} → ${second}, every file of it (${loaded.length} loaded, of another build: ${old.join(' ') || 'none'})`);
    const dropped = await keptWhole(second);
    check(dropped, `the new build is kept whole, the old build's files dropped (${JSON.stringify(await stored(page))})`);
    check(errors.length === 0, `no error on the page${errors.length ? ': ' + errors.join(' | ') : ''}`);
  } finally {
    await browser.close();
    await stop(server);
    fs.rmSync(builds.root, { recursive: true, force: true });
  }
  await sleep(0);
  process.exit(failed() ? 1 : 0);
}

main().catch((e) => { console.log('FAILED:', e); process.exit(1); });

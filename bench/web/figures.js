// The browser build's figures for bench/README, in the system's Chromium, headless:
//   sizes    download size of each file, as is and gzip -9'd
//   start    navigation → the first frame with the title on the canvas, over several loads
//   minute   intervals between passes over a busy two-player minute (both Shifts hammered),
//            and each pass's own cost
// Each pass puts its frame on the canvas once, so the page's putImageData calls are its passes:
// they are timed with performance.now() inside the page; the game is not changed for this.
// node bench/web/figures.js [BUILD_WEB_DIR] [--loads N] [--seconds S] [--only sizes|start|minute]
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const { openBrowser } = require('../../tests/web/browser.js');

const args = process.argv.slice(2);
const option = (name, fallback) => (args.includes(name) ? args[args.indexOf(name) + 1] : fallback);
const dir = args[0] && !args[0].startsWith('--') ? args[0] : path.join(__dirname, '../../build-web');
const loads = Number(option('--loads', 7));
const seconds = Number(option('--seconds', 60));
const only = option('--only', null);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Every step has its own limit, and the whole run one more.
const kStepMs = 60000;
setTimeout(() => { console.log('figures: out of time'); process.exit(2); }, (loads * 70 + seconds + 120) * 1000).unref();

// A measure that was not taken (no sample, or a load that never reached that step) reads "n/a".
function quantile(sorted, q) { return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))]; }
const ms = (x) => (Number.isFinite(x) ? x.toFixed(1) + ' ms' : 'n/a');
const ascending = (values) => values.filter(Number.isFinite).sort((a, b) => a - b);

function sizes() {
  for (const f of ['zorble.wasm', 'zorble.js', 'page.js', 'index.html', 'data.dat']) {
    const bytes = fs.readFileSync(path.join(dir, f));
    const gz = zlib.gzipSync(bytes, { level: 9 }).length;
    console.log(`${f.padEnd(12)} ${String(bytes.length).padStart(9)} bytes, gzip'd ${String(gz).padStart(9)}`);
  }
}

// Installed before the page's own scripts: each putImageData's time, and the first one whose
// frame has light in it (the title; the frame before it is the empty one of start-up).
function watchFrames() {
  window.zorbleFrames = [];
  window.zorbleFirstLit = 0;
  // When the module is compiled and its main about to run.
  let module;
  Object.defineProperty(window, 'Module', {
    configurable: true,
    get: () => module,
    set(m) {
      module = m;
      const ready = m.onRuntimeInitialized;
      m.onRuntimeInitialized = function () { window.zorbleRuntimeAt = performance.now(); if (ready) ready.call(this); };
    },
  });
  // The animation frame callback that puts a frame on the canvas is one pass of the game
  // (update, paint, put): its cost, timed around the callback. The page's own callbacks
  // (its controls) put nothing and are left out.
  window.zorblePassCosts = [];
  let puts = 0;
  const frame = window.requestAnimationFrame.bind(window);
  window.requestAnimationFrame = (callback) => frame((t) => {
    const from = performance.now(), before = puts;
    callback(t);
    if (puts !== before) window.zorblePassCosts.push(performance.now() - from);
  });
  const put = CanvasRenderingContext2D.prototype.putImageData;
  CanvasRenderingContext2D.prototype.putImageData = function (image, ...rest) {
    const r = put.call(this, image, ...rest);
    const now = performance.now();
    ++puts;
    window.zorbleFrames.push(now);
    if (!window.zorbleFirstLit) {
      const d = image.data;
      for (let i = 0; i < d.length; i += 4 * 97)
        if (d[i] | d[i + 1] | d[i + 2]) { window.zorbleFirstLit = now; break; }
    }
    return r;
  };
}

async function open(browser, url) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 750 });
  await page.evaluateOnNewDocument(watchFrames);
  await page.goto(url, { waitUntil: 'load', timeout: kStepMs });
  await page.waitForFunction(() => window.zorbleFirstLit > 0, { timeout: kStepMs, polling: 20 });
  return page;
}

async function start(browser, base) {
  const rows = [];
  for (let i = 0; i < loads; ++i) {
    const page = await open(browser, base);
    rows.push(await page.evaluate(() => {
      const entry = (n) => performance.getEntriesByType('resource').find((e) => new URL(e.name).pathname.endsWith(n)) || {};
      return { title: window.zorbleFirstLit, data: entry('data.dat').responseEnd, wasm: entry('zorble.wasm').responseEnd,
               runtime: window.zorbleRuntimeAt, memory: window.Module && Module.HEAPU8 ? Module.HEAPU8.length : NaN };
    }));
    await page.close();
  }
  const med = (key) => quantile(ascending(rows.map((r) => r[key])), 0.5);
  const all = ascending(rows.map((r) => r.title));
  for (const r of rows) r.game = r.title - r.runtime;  // the game's own part: main to the drawn title
  console.log(`navigation → title drawn, ${loads} loads: median ${ms(med('title'))} (min ${ms(all[0])}, max ${ms(all.at(-1))});` +
              ` data.dat downloaded at ${ms(med('data'))}, zorble.wasm at ${ms(med('wasm'))}, module compiled at ${ms(med('runtime'))},` +
              ` main to the title ${ms(med('game'))} (medians);` +
              ` the game's memory ${(med('memory') / 1048576).toFixed(1)} MiB`);
}

async function tap(page, key) {
  await page.keyboard.down(key);
  await sleep(60);
  await page.keyboard.up(key);
  await sleep(60);
}

async function minute(browser, base) {
  const page = await open(browser, base);
  await page.focus('#screen');
  for (const key of ['KeyZ', 'ArrowDown', 'KeyZ']) await tap(page, key);
  await sleep(1000);
  const from = await page.evaluate(() => [window.zorbleFrames.length, window.zorblePassCosts.length]);
  // Both swords as fast as two players hammer them: a press every 50 ms, each side in turn.
  for (const end = Date.now() + seconds * 1000; Date.now() < end;) {
    await page.keyboard.down('ShiftLeft');
    await sleep(25);
    await page.keyboard.up('ShiftLeft');
    await page.keyboard.down('ShiftRight');
    await sleep(25);
    await page.keyboard.up('ShiftRight');
  }
  const [times, costs] = await page.evaluate((k) => [window.zorbleFrames.slice(k[0]), window.zorblePassCosts.slice(k[1])], from);
  await page.close();
  if (times.length < 2) {
    console.log(`busy two-player ${seconds} s: ${times.length} frame put on the canvas: the game did not run`);
    process.exitCode = 1;
    return;
  }
  const gaps = ascending(times.slice(1).map((t, i) => t - times[i]));
  const span = (times.at(-1) - times[0]) / 1000;
  console.log(`busy two-player ${seconds} s: ${times.length} passes, ${(gaps.length / span).toFixed(1)} a second;` +
              ` interval median ${ms(quantile(gaps, 0.5))}, p99 ${ms(quantile(gaps, 0.99))}, max ${ms(gaps.at(-1))};` +
              ` over 20 ms: ${gaps.filter((g) => g > 20).length}`);
  const cost = ascending(costs);
  console.log(`  each pass's own cost (update, paint, put): median ${ms(quantile(cost, 0.5))}, p99 ${ms(quantile(cost, 0.99))},` +
              ` max ${ms(cost.at(-1))}; over 5 ms: ${cost.filter((c) => c > 5).length} of ${cost.length}`);
}

async function main() {
  if (!only || only === 'sizes') sizes();
  if (only === 'sizes') return;
  const { server, browser, base } = await openBrowser(dir, { sound: true, protocolTimeout: kStepMs });
  try {
    if (!only || only === 'start') await start(browser, base);
    if (!only || only === 'minute') await minute(browser, base);
  } finally {
    await browser.close();
    server.close();
  }
}

main().then(() => process.exit(process.exitCode || 0), (e) => { console.log('figures failed:', e.message); process.exit(1); });

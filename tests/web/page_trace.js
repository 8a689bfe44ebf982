// What the browser tests share: their checks, and the page's trace (?trace=1), which keeps
// zorble-sim's trace of each pass in /trace.jsonl of the module's file system.
'use strict';

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// Each check prints a line; failed() counts the ones that did not hold.
let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) failures++;
}
const failed = () => failures;

// The trace's newest line. The trace grows by every pass and its draws: only its end is read
// (the whole of it, read and parsed at every look, cost a core through a match).
async function last(page) {
  const line = await page.evaluate(() => {
    Module._zorble_trace_flush();
    const FS = Module.FS;
    const size = FS.stat('/trace.jsonl').size;
    for (let chunk = 1 << 16; ; chunk *= 4) {
      const start = Math.max(0, size - chunk);
      const bytes = new Uint8Array(size - start);
      const stream = FS.open('/trace.jsonl', 'r');
      FS.read(stream, bytes, 0, bytes.length, start);
      FS.close(stream);
      const text = new TextDecoder().decode(bytes).trimEnd();
      const cut = text.lastIndexOf('\n');
      if (cut >= 0 || start === 0) return text.slice(cut + 1);
    }
  });
  return JSON.parse(line);
}

// Waits until the newest trace line satisfies want, up to ms.
async function until(page, want, ms) {
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const line = await last(page).catch(() => null);
    if (line && want(line)) return line;
    await sleep(100);
  }
  return null;
}

async function started(page) {
  // A boolean, not the module's FS: a handle to it would keep an ended game alive.
  await page.waitForFunction(() => !!(window.Module && Module.calledRun && Module.FS), { timeout: 60000 });
  return until(page, (l) => l.pass >= 10, 20000);
}

// The trace's size in bytes, and the passes written after such a size.
const traceSize = (page) => page.evaluate(() => { Module._zorble_trace_flush(); return Module.FS.stat('/trace.jsonl').size; });
async function passesFrom(page, from) {
  const text = await page.evaluate((from) => {
    Module._zorble_trace_flush();
    const FS = Module.FS;
    const bytes = new Uint8Array(Math.max(0, FS.stat('/trace.jsonl').size - from));
    const stream = FS.open('/trace.jsonl', 'r');
    FS.read(stream, bytes, 0, bytes.length, from);
    FS.close(stream);
    return new TextDecoder().decode(bytes);
  }, from);
  return text.split('\n').filter((l) => l.startsWith('{"pass"')).map((l) => JSON.parse(l));
}

// Runs body(browser, base) on the page served from dir, then checks that no page of it logged an
// error, and exits with the checks' verdict.
async function runPages(dir, options, body) {
  const { openBrowser } = require('./browser.js');
  const { server, browser, base } = await openBrowser(dir, options);
  const errors = [];
  browser.on('targetcreated', async (t) => {
    const page = await t.page().catch(() => null);
    if (!page) return;
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    page.on('pageerror', (e) => errors.push(String(e)));
  });
  try {
    await body(browser, base);
  } catch (e) {
    check(false, String(e && e.stack || e));
  } finally {
    await browser.close();
    server.close();
  }
  check(errors.length === 0, `no error in the console${errors.length ? ': ' + errors.join(' | ') : ''}`);
  process.exit(failures ? 1 : 0);
}

module.exports = { sleep, check, failed, last, until, started, traceSize, passesFrom, runPages };

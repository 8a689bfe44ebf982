// The page's test mode in headless Chromium against the native zorble-sim: the same seed, frame
// rate, clock start, language and key script give, at each pass asked for, a canvas whose
// bytes are the native shot's (alpha opaque), and a trace identical to the native one.
// node same_pixels.js NATIVE_SIM DATA_DIR BUILD_WEB_DIR SCRIPTS_DIR
'use strict';
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { openBrowser } = require('./browser.js');
const { readPng } = require('./png.js');

const [nativeSim, dataDir, webDir, scriptsDir] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zorble-pixels-'));

// Esc on the title, Down to the Controls entry and Z, Esc back, Down to How to play and Z, Z
// again: the settings screen, its Controls page and both pages of How to play, every line
// of their text drawn.
const taps = (first, keys) => keys.map((k, i) => `${first + 4 * i} +${k}\n${first + 4 * i + 1} -${k}`).join('\n');
const settingsKeys = [taps(40, ['ESCAPE']), taps(80, Array(7).fill('DOWN')), taps(140, ['Z']), taps(180, ['ESCAPE']),
                      taps(200, ['DOWN']), taps(220, ['Z']), taps(260, ['Z'])].join('\n') + '\n';
const settingsShots = [70, 160, 240, 280];

// The title, a busy two-player match with both swords hammered, its result; then one player
// in English on a 144 Hz clock that wraps during the run; then the settings screen in both
// languages.
const cases = [
  { script: 'two-player-to-quit.keys', options: { seed: 7, fps: 60 }, shots: [30, 1800, 4000] },
  { script: 'one-player-hard.keys', options: { seed: 3, fps: 144, 'clock-start': 4294960000, lang: 'en' },
    shots: [1500] },
  { keys: settingsKeys, options: { seed: 5, fps: 60, 'settings-screen': true }, shots: settingsShots },
  { keys: settingsKeys, options: { seed: 5, fps: 60, 'settings-screen': true, lang: 'en' }, shots: settingsShots },
];

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) failures++;
}

const keysOf = (c) => c.keys || fs.readFileSync(path.join(scriptsDir, c.script), 'utf8');

function native(c, dir) {
  fs.writeFileSync(path.join(dir, 'script.keys'), keysOf(c));
  const args = ['--data', dataDir, '--script', path.join(dir, 'script.keys'), '--trace-draws',
                '--trace', path.join(dir, 'trace.jsonl'), '--passes', String(c.shots.at(-1)),
                '--shot', c.shots.join(','), '--shot-dir', dir];
  for (const [name, value] of Object.entries(c.options)) args.push(...(value === true ? ['--' + name] : ['--' + name, String(value)]));
  const r = spawnSync(nativeSim, args, { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`zorble-sim failed: ${r.stderr}`);
  return fs.readFileSync(path.join(dir, 'trace.jsonl'), 'utf8').split('\n');
}

// Where the canvas's RGBA first differs from the shot's RGB, or -1.
function firstDifference(rgba, rgb) {
  for (let i = 0; i < rgb.length / 3; ++i)
    if (rgba[4 * i] !== rgb[3 * i] || rgba[4 * i + 1] !== rgb[3 * i + 1] || rgba[4 * i + 2] !== rgb[3 * i + 2] ||
        rgba[4 * i + 3] !== 255)
      return i;
  return -1;
}

async function play(browser, base, c, dir) {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (e) => errors.push(String(e)));
  page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
  const options = Object.fromEntries(Object.entries(c.options).map(([k, v]) => [k, v === true ? '1' : String(v)]));
  const query = new URLSearchParams({ test: '1', trace: '1', ...options, shot: c.shots.join(','), script: keysOf(c) });
  await page.goto(`${base}?${query}`, { waitUntil: 'load' });
  const label = `${c.script || 'settings keys'} ${Object.entries(c.options).map((e) => e.join(' ')).join(' ')}`;
  for (const pass of c.shots) {
    await page.waitForFunction((p) => window.Module && Module.zorbleShot === p, { timeout: 90000, polling: 100 },
                               pass);
    const rgba = Buffer.from(await page.evaluate(() => {
      const canvas = document.getElementById('screen');
      return Array.from(canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data);
    }));
    const shot = readPng(fs.readFileSync(path.join(dir, `pass-${String(pass).padStart(6, '0')}.png`)));
    const at = rgba.length === shot.width * shot.height * 4 ? firstDifference(rgba, shot.rgb) : 0;
    check(at < 0, `${label}: the canvas at pass ${pass} is zorble-sim's shot byte for byte` +
                  (at < 0 ? '' : ` (first difference at x ${at % 800}, y ${Math.floor(at / 800)})`));
    await page.evaluate(() => Module._zorble_test_resume());
  }
  const trace = await page.evaluate(() => {
    Module._zorble_trace_flush();
    return Module.FS.readFile('/trace.jsonl', { encoding: 'utf8' });
  });
  await page.close();
  check(errors.length === 0, `${label}: no error in the console${errors.length ? ': ' + errors.join(' | ') : ''}`);
  return trace.split('\n');
}

async function main() {
  const { server, browser, base } = await openBrowser(webDir);
  try {
    for (const [i, c] of cases.entries()) {
      const dir = path.join(work, String(i));
      fs.mkdirSync(dir);
      const expected = native(c, dir);
      const got = await play(browser, base, c, dir);
      // The native trace ends with its final line; the page's runs on past the last shot.
      const passes = c.shots.at(-1) + 1;
      const differs = expected.slice(0, passes).findIndex((line, k) => line !== got[k]);
      check(differs < 0, `the page's trace of passes 0..${passes - 1} is the native one` +
                         (differs < 0 ? '' : ` (first difference at pass ${differs})`));
    }
    // Options zorble-sim refuses are said on the page, and nothing runs; so is a value with a
    // control character, which must not pass as another option.
    for (const bad of ['fps=0', 'seed=x', 'script=9+%2BNOKEY', 'seed=7%0A--settings-screen', 'lang=en%0D',
                       'shot=5%00', 'script=9+%2BZ%1B']) {
      const page = await browser.newPage();
      const errors = [];
      page.on('pageerror', (e) => errors.push(String(e)));
      await page.goto(`${base}?test=1&${bad}`, { waitUntil: 'load' });
      const said = await page.waitForFunction(() => document.getElementById('notice').textContent, { timeout: 30000 })
        .then((h) => h.jsonValue(), () => '');
      check(said.startsWith('Test mode:') && errors.length === 0, `test mode with ${bad} is refused on the page (${said})`);
      await page.close();
    }
  } finally {
    await browser.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  process.exit(failures ? 1 : 0);
}

main().catch((e) => { console.log('FAILED:', e); process.exit(1); });

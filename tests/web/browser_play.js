// The browser build in the system's Chromium, headless, served on 127.0.0.1 and played with
// real key events: How to play on the first start, the title, a two-player match where each
// Shift scores for its own player only, the result, back to the title; no console error; a
// reload and a resize keep working.
// The settings screen opens with Esc, closes with F1, goes fullscreen and back, scales sharp and
// smooth, its entries drawn; what it sets is kept in localStorage, read back after a reload, with
// damaged or oversized text skipped as the desktop skips it. Quit, then playing again in the
// same page. The picture and the page's buttons fit a phone either way up.
// The page's trace (?trace=1) keeps zorble-sim's trace of each pass for the checks.
// node browser_play.js BUILD_WEB_DIR
'use strict';
const { openBrowser } = require('./browser.js');
const { sleep, check, failed, last, until, started } = require('./page_trace.js');

const dir = process.argv[2];
async function tap(page, key, times = 1) {
  for (let i = 0; i < times; ++i) {
    await page.keyboard.down(key);
    await sleep(70);
    await page.keyboard.up(key);
    await sleep(70);
  }
}

// How light the canvas is on average, 0..255: the settings screen shades the game under it.
const lightness = (page) => page.evaluate(() => {
  const c = document.getElementById('screen');
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let sum = 0;
  for (let i = 0; i < d.length; i += 4) sum += d[i] + d[i + 1] + d[i + 2];
  return sum / (d.length / 4) / 3;
});
const volumes = (page) => page.evaluate(() => Module.zorbleAudio.volumes);

// How many lines of lettering the settings screen's entries show: bands of rows holding pixels
// as light as its white and yellow text, which nothing of the shaded game underneath comes near.
const linesOfText = (page) => page.evaluate(() => {
  const c = document.getElementById('screen');
  const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
  let lines = 0, run = 0;
  for (let y = 100; y <= c.height; ++y) {
    let n = 0;
    for (let x = 100; y < c.height && x < 700; ++x) {
      const i = 4 * (y * c.width + x);
      if (d[i] > 200 && d[i + 1] > 200) n++;
    }
    if (n >= 3) { run++; continue; }
    if (run >= 8) lines++;
    run = 0;
  }
  return lines;
});

// Where the canvas and the page's buttons are, against the viewport.
const layout = (page) => page.evaluate(() => {
  const box = (el) => { const r = el.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; };
  const v = [0, 0, document.documentElement.clientWidth, document.documentElement.clientHeight];
  const buttons = [...document.querySelectorAll('#controls button')].map((b) => ({ box: box(b), label: b.getAttribute('aria-label') }));
  return { viewport: v, canvas: box(document.getElementById('screen')), buttons };
});
const within = (b, v) => b[0] >= v[0] - 0.5 && b[1] >= v[1] - 0.5 && b[2] <= v[2] + 0.5 && b[3] <= v[3] + 0.5;
// Large enough for a finger, and named for a screen reader.
const fingerSized = (button) => button.box[2] - button.box[0] >= 44 && button.box[3] - button.box[1] >= 44 && !!button.label;

const titleDrawn = (l) => l.SceneState === 0 && (l.draws || []).some((d) => d[0] === 'img' && d[1] === 'title_back.png');

async function main() {
  const { server, browser, base } = await openBrowser(dir, { sound: true });
  const errors = [];
  try {
    const page = await browser.newPage();
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    page.on('pageerror', (e) => errors.push(String(e)));
    await page.setViewport({ width: 1000, height: 700 });
    await page.goto(base + '?trace=1&seed=7', { waitUntil: 'load' });
    check(await started(page), 'the game runs its passes');
    check(await until(page, titleDrawn, 10000), 'the title is drawn');
    await sleep(200);
    const lit = await page.evaluate(() => {
      const c = document.getElementById('screen');
      const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
      let n = 0;
      for (let i = 0; i < d.length; i += 4) if (d[i] || d[i + 1] || d[i + 2]) n++;
      return n / (d.length / 4);
    });
    check(lit > 0.5, `the title's picture is on the canvas (${Math.round(lit * 100)}% of it lit)`);
    // Each pass puts its frame on the canvas once, as soon as it is drawn.
    await page.evaluate(() => {
      const put = CanvasRenderingContext2D.prototype.putImageData;
      window.zorblePuts = 0;
      CanvasRenderingContext2D.prototype.putImageData = function (...args) { ++window.zorblePuts; return put.apply(this, args); };
    });
    const passFrom = (await last(page)).pass;
    await sleep(1000);
    const shown = { puts: await page.evaluate(() => window.zorblePuts), passes: (await last(page)).pass - passFrom };
    check(shown.passes > 0 && Math.abs(shown.puts - shown.passes) <= 1, `one frame put a pass (${JSON.stringify(shown)})`);
    const caption = (await page.evaluate(() => navigator.language.startsWith('ja'))) ? 'ゾーブル斬' : 'Zorble Zan';
    check((await page.title()) === caption, `the caption in the page's language is the page title (${caption})`);
    check(await page.evaluate(() => (document.querySelector('link[rel="icon"]') || {}).href.startsWith('blob:')),
          'the icon is the favicon');

    await page.focus('#screen');
    // A first start: How to play shows by itself over the title, and Esc closes it for good.
    const howToPlay = (l) => (l.draws || []).some((d) => d[0] === 'img' && d[1] === 'back_01.png');
    check(!!(await until(page, howToPlay, 5000)), 'How to play shows by itself on the first start');
    await tap(page, 'Escape');
    // The title, held until then, fades in before it takes keys.
    check(!!(await until(page, (l) => titleDrawn(l) && !howToPlay(l) && l.title.fade > 254, 5000)),
          'Esc closes How to play');
    check(/^seen_how_to_play = yes$/m.test(await page.evaluate(() => localStorage.getItem('zorble-settings')) || ''),
          'the page keeps that How to play was seen');
    await tap(page, 'KeyZ');
    await tap(page, 'ArrowDown');
    await tap(page, 'KeyZ');
    check(await until(page, (l) => l.SceneState === 1 && l.PlayMode === 2, 5000), 'Z, Down, Z starts a two-player match');
    const scrolled = await page.evaluate(() => window.scrollY + document.scrollingElement.scrollTop);
    check(scrolled === 0, 'the game keys do not scroll the page');

    // Only the right-hand sword, then only the left-hand one. A zorble cut before may still
    // score for the other player, so it is the other sword's swings that are watched.
    const swinging = (stance) => stance === 2 || stance === 5;
    async function hammer(key, score, other) {
      await until(page, (l) => !swinging(l[other]), 5000);
      const before = await last(page);
      const end = Date.now() + 25000;
      let now = before;
      let otherSwung = false;
      while (Date.now() < end && now[score] <= before[score] && now.SceneState === 1) {
        await tap(page, key, 5);
        now = await last(page);
        otherSwung = otherSwung || swinging(now[other]);
      }
      check(now[score] > before[score] && !otherSwung,
            `${key} raises ${score} (${before[score]} → ${now[score]}) and ${other} never swings (${otherSwung})`);
    }
    await hammer('ShiftRight', 'ScoreP1', 'P2State');
    await hammer('ShiftLeft', 'ScoreP2', 'P1State');

    const result = await until(page, (l) => l.SceneState === 2, 80000);
    check(result, 'the result screen shows when the time is up');
    // The result's options come after its first 4.5 seconds: counted in passes, which a busy
    // machine may run late.
    if (result) await until(page, (l) => l.pass >= result.pass + 270, 30000);
    await tap(page, 'KeyX');  // dismisses a bonus message (Space would confirm, as Z does)
    await tap(page, 'ArrowDown');
    await tap(page, 'KeyZ');
    check(await until(page, (l) => titleDrawn(l) && l.title.fade > 254, 8000), 'back to the title, faded in');

    // The title fades in, and the settings screen holds the fade where it is: wait it out, so
    // that the shade is measured against the whole title.
    let light = await lightness(page);
    for (const end = Date.now() + 5000; Date.now() < end;) {
      await sleep(250);
      const now = await lightness(page);
      if (Math.abs(now - light) < 0.5) break;
      light = now;
    }
    await tap(page, 'Escape');
    await sleep(300);
    const shaded = await lightness(page);
    check(shaded < light / 2, `Esc opens the settings screen over the title (lightness ${light.toFixed(0)} → ${shaded.toFixed(0)})`);
    const lines = await linesOfText(page);
    check(lines >= 9, `its entries are drawn (${lines} lines of lettering)`);
    await tap(page, 'ArrowDown');
    await tap(page, 'ArrowLeft', 3);
    const fullscreen = () => page.evaluate(() => !!document.fullscreenElement);
    const rendering = () => page.evaluate(() => document.getElementById('screen').style.imageRendering);
    await tap(page, 'ArrowDown', 2);
    await tap(page, 'KeyZ');
    await sleep(300);
    check(await fullscreen(), 'the Fullscreen entry takes the page fullscreen');
    await tap(page, 'ArrowDown');
    await tap(page, 'KeyZ');
    check(await rendering() === 'pixelated', 'sharp scaling shows square pixels');
    const sharpBox = (await layout(page)).canvas;
    check((sharpBox[2] - sharpBox[0]) % 800 === 0 && (sharpBox[3] - sharpBox[1]) % 600 === 0,
          `at a whole multiple of the picture (${sharpBox})`);
    await tap(page, 'KeyZ');
    check(await rendering() === 'auto', 'smooth scaling again');
    await tap(page, 'ArrowUp');
    await tap(page, 'KeyZ');
    await sleep(300);
    check(!(await fullscreen()), 'and the page back in its window');
    await tap(page, 'F1');
    await sleep(300);
    const after = await lightness(page);
    check(after > light * 0.8, `F1 closes it (lightness ${after.toFixed(0)})`);
    const kept = await page.evaluate(() => localStorage.getItem('zorble-settings')) || '';
    check(/^music_volume = 7$/m.test(kept), 'the music volume chosen there is kept in localStorage');
    check((await volumes(page)).music === 0.7, 'the page plays the music at that volume');
    await tap(page, 'KeyM');
    const muted = await volumes(page);
    check(muted.music === 0 && muted.effects === 0, 'M mutes everything');
    await tap(page, 'KeyM');

    // Quit on the settings screen asks first (No highlighted), then ends the game; playing again
    // starts a fresh one in the page, and the ended one's memory is let go. Enter confirms.
    await page.evaluate(() => { window.endedGame = [new WeakRef(Module), new WeakRef(Module.HEAPU8.buffer)]; });
    await tap(page, 'Escape');
    await tap(page, 'ArrowUp');
    await tap(page, 'Enter');
    await tap(page, 'ArrowDown');
    await tap(page, 'Enter');
    const ended = await page.waitForFunction(() => getComputedStyle(document.getElementById('ended')).display !== 'none',
                                             { timeout: 10000 }).then(() => true, () => false);
    check(ended, 'Quit on the settings screen ends the game and offers to play again');
    const again = await page.evaluate(() => {
      const b = document.getElementById('again');
      const r = b.getBoundingClientRect();
      return { box: [r.left, r.top, r.right, r.bottom], label: b.getAttribute('aria-label') };
    });
    check(fingerSized(again), `Play again is large enough for a finger and labelled (${again.box}, ${again.label})`);
    await page.click('#again');
    check(await started(page) && await until(page, titleDrawn, 10000), 'playing again starts a new game without a reload');
    const session = await page.target().createCDPSession();
    for (let i = 0; i < 3; ++i) {
      await session.send('HeapProfiler.collectGarbage');
      await sleep(200);
    }
    const held = await page.evaluate(() => window.endedGame.map((w) => w.deref() !== undefined));
    check(!held[0] && !held[1], `the ended game and its memory are let go (held: ${held})`);

    await page.setViewport({ width: 500, height: 900 });
    await sleep(300);
    const size = await page.evaluate(() => { const c = document.getElementById('screen'); return [c.clientWidth, c.clientHeight]; });
    check(size[0] === 500 && size[1] === 375, `a resize scales the picture keeping its proportions (${size})`);
    const before = (await last(page)).pass;
    await sleep(500);
    check((await last(page)).pass > before, 'the game keeps running after a resize');

    // Phone-sized both ways up, as a narrow window and as a phone (which reloads the page): the
    // whole picture and every button inside the viewport, the buttons large enough for a finger.
    const phone = { isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
    for (const v of [{ width: 390, height: 844 }, { width: 844, height: 390 },
                     { width: 390, height: 844, ...phone }, { width: 844, height: 390, isLandscape: true, ...phone }]) {
      await page.setViewport(v);
      if (v.isMobile) await started(page);
      await sleep(300);
      const at = await layout(page);
      const [w, h] = [at.canvas[2] - at.canvas[0], at.canvas[3] - at.canvas[1]];
      const name = `${v.width}×${v.height}${v.isMobile ? ' on a phone' : ''}`;
      check(within(at.canvas, at.viewport) && Math.abs(w * 3 - h * 4) <= 4 && Math.max(w / at.viewport[2], h / at.viewport[3]) > 0.99,
            `${name}: the whole picture fills the viewport one way (canvas ${at.canvas.map(Math.round)})`);
      check(at.buttons.length === 5 && at.buttons.every((b) => within(b.box, at.viewport) && fingerSized(b)),
            `${name}: the buttons are in sight, large enough for a finger and labelled`);
    }
    await page.setViewport({ width: 1000, height: 700 });

    await page.reload({ waitUntil: 'load' });
    check(await started(page), 'the game runs again after a reload');
    check(await until(page, titleDrawn, 10000), 'the title is drawn after a reload');
    check((await volumes(page)).music === 0.7, 'the music volume is read back after a reload');

    // Damaged lines are skipped and the good ones taken; a text too long is left alone.
    const kept2 = [['effects_volume = 3\nmusic_volume = 99\n\u0000\u0001 junk\nlanguage = xx\n', { music: 1, effects: 0.3 }],
                   ['effects_volume = 4\n' + '#'.repeat(70000), { music: 1, effects: 1 }]];
    for (const [text, want] of kept2) {
      await page.evaluate((t) => localStorage.setItem('zorble-settings', t), text);
      await page.reload({ waitUntil: 'load' });
      check(await until(page, titleDrawn, 20000), `the title is drawn with ${text.length} bytes of damaged settings`);
      const got = await volumes(page);
      check(got.music === want.music && got.effects === want.effects, `volumes ${JSON.stringify(got)}`);
    }

    // A browser that cannot compile the game's code (one without WebAssembly SIMD) is told why.
    const old = await browser.newPage();
    await old.evaluateOnNewDocument(() => {
      WebAssembly.compile = WebAssembly.compileStreaming = () => Promise.reject(new Error('no SIMD'));
    });
    await old.goto(base, { waitUntil: 'load' });
    const told = await old.waitForFunction(() => /too old/.test(document.getElementById('notice').textContent),
                                           { timeout: 20000 }).then(() => true, () => false);
    check(told, 'a browser that cannot compile the game is told it may be too old');
    await old.close();
  } finally {
    await browser.close();
    server.close();
  }
  check(errors.length === 0, `no error in the console${errors.length ? ': ' + errors.join(' | ') : ''}`);
  process.exit(failed() ? 1 : 0);
}

main().catch((e) => { console.log('FAILED:', e); process.exit(1); });

// The page played by touch alone (DevTools touch events on an emulated phone and tablet): taps
// on the title menu's entries and on the controls start a one-player match on a phone held
// upright, taps on the swing area score; held sideways, the pads sit beside the picture; on a
// tablet two fingers at once swing both players in the same pass, and each half of the screen
// swings only its own player; the hidden entry's hold and the settings screen by touch, its
// entries tapped; the page never scrolls or zooms.
// Pads: an injected gamepad drives the title and each pad its own swordsman.
// node browser_touch.js BUILD_WEB_DIR
'use strict';
const { sleep, check, last, until, started, traceSize, passesFrom, runPages } = require('./page_trace.js');

const dir = process.argv[2];

const titleReady = (l) => l.SceneState === 0 && l.title.fade > 254;

// The middle of a touch control, by selector.
async function spot(page, selector) {
  return page.$eval(selector, (el) => {
    const r = el.getBoundingClientRect();
    return { x: r.left + r.width / 2, y: r.top + r.height / 2, box: [r.left, r.top, r.right, r.bottom] };
  });
}
// Fingers down together, then up together, as one touch event each (down and up in the same
// pass, as a quick thumb may be).
async function fingers(session, points, holdMs = 0) {
  const touchPoints = points.map((p, i) => ({ x: p.x, y: p.y, id: i + 1 }));
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints });
  if (holdMs) await sleep(holdMs);
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
}
async function tap(page, session, selector, times = 1) {
  const at = await spot(page, selector);
  for (let i = 0; i < times; ++i) {
    await fingers(session, [at]);
    await sleep(120);
  }
}

const unmoved = (page) => page.evaluate(() => ({
  scroll: window.scrollX + window.scrollY + document.scrollingElement.scrollTop,
  zoom: window.visualViewport ? visualViewport.scale : 1,
}));
const within = (b, v) => b[0] >= -0.5 && b[1] >= -0.5 && b[2] <= v.width + 0.5 && b[3] <= v.height + 0.5;

// The settings screen's rows in the picture (the page shows Records, so 12 rows of 38 lines),
// and which one is drawn yellow, the highlighted one; -1 when the screen does not show (the
// picture is not shaded).
const kSettingsTop = 120, kSettingsRow = 38;
const settingsHighlight = (page) => page.evaluate((top, height) => {
  const d = document.getElementById('screen').getContext('2d').getImageData(0, 0, 800, 600).data;
  let light = 0;
  for (let i = 0; i < d.length; i += 4 * 101) light += d[i] + d[i + 1] + d[i + 2];
  if (light / (3 * d.length / (4 * 101)) > 90) return -1;
  let best = -1, most = 40;
  for (let r = 0; r < 12; ++r) {
    let yellow = 0;
    for (let y = top + r * height; y < top + (r + 1) * height - 4; ++y)
      for (let x = 60; x < 700; ++x) {
        const i = 4 * (y * 800 + x);
        if (d[i] > 200 && d[i + 1] > 200 && d[i + 2] < 90) yellow++;
      }
    if (yellow > most) { most = yellow; best = r; }
  }
  return best;
}, kSettingsTop, kSettingsRow);

async function phone(browser, base) {
  const view = { width: 390, height: 844, isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
  const page = await browser.newPage();
  await page.setViewport(view);
  const session = await page.target().createCDPSession();
  await page.goto(base + '?trace=1&seed=7', { waitUntil: 'load' });
  check(await started(page), 'phone: the game runs');

  // Upright: the picture across the width at the top, the controls below it.
  const canvas = (await spot(page, '#screen')).box;
  check(canvas[1] === 0 && Math.round(canvas[2] - canvas[0]) === view.width,
        `phone: the picture is across the top (${canvas.map(Math.round)})`);
  for (const s of ['#arrows [data-use="up"]', '#arrows [data-use="down"]', '#choose [data-use="swing"]',
                   '#choose [data-use="settings"]', '#choose [data-use="hidden"]']) {
    const b = (await spot(page, s)).box;
    check(within(b, view) && b[1] >= canvas[3] && b[2] - b[0] >= 44 && b[3] - b[1] >= 44,
          `phone: ${s} below the picture, thumb-sized (${b.map(Math.round)})`);
  }

  // How to play shows on a first start: Back closes it; then OK, OK, OK: one player, Normal.
  await sleep(500);
  await tap(page, session, '#choose [data-use="settings"]');
  check(await until(page, titleReady, 8000), 'phone: Back closes How to play and the title takes taps');
  // Holding the hidden entry's button while tapping Down reaches the entry Down alone steps over.
  const hidden = await spot(page, '#choose [data-use="hidden"]');
  const down = await spot(page, '#arrows [data-use="down"]');
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x: hidden.x, y: hidden.y, id: 1 }] });
  await sleep(100);
  await session.send('Input.dispatchTouchEvent', { type: 'touchStart',
    touchPoints: [{ x: hidden.x, y: hidden.y, id: 1 }, { x: down.x, y: down.y, id: 2 }] });
  await sleep(100);
  await session.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  check(await until(page, (l) => l.title.cursor === 1, 3000), 'phone: the hidden entry held, Down reaches it');
  await tap(page, session, '#arrows [data-use="up"]');
  check(await until(page, (l) => l.title.cursor === 0, 3000), 'phone: Up goes back to the first entry');
  // A tap on a menu entry moves the cursor to it; a tap on the highlighted one chooses it.
  const entry = async (k) => {
    const [left, top, right, bottom] = canvas;
    await fingers(session, [{ x: (left + right) / 2, y: top + ((bottom - top) * (376 + 75 * k + 37)) / 600 }]);
    await sleep(150);
  };
  await entry(2);
  check(await until(page, (l) => l.title.cursor === 2, 3000), 'phone: a tap on the last entry moves the cursor to it');
  await entry(0);
  check(await until(page, (l) => l.title.cursor === 0, 3000), 'phone: a tap on the first entry moves it back');
  await entry(0);
  check(await until(page, (l) => l.title.level === 1, 3000), 'phone: a second tap on it chooses it');
  await tap(page, session, '#choose [data-use="swing"]', 2);
  check(await until(page, (l) => l.SceneState === 1 && l.PlayMode === 0, 8000), 'phone: then OK, OK starts a one-player match');
  check(await page.waitForFunction(() => document.getElementById('touch').dataset.layout === 'one', { timeout: 5000 })
    .then(() => true, () => false), 'phone: the match shows the swing area');

  // Taps anywhere on the swing area (down and up at once) until a point is scored.
  const before = await last(page);
  let now = before;
  for (const end = Date.now() + 40000; Date.now() < end && now.ScoreP1 <= before.ScoreP1 && now.SceneState === 1;) {
    await fingers(session, [{ x: view.width / 2, y: view.height * 0.75 }]);
    await sleep(90);
    now = await last(page);
  }
  check(now.ScoreP1 > before.ScoreP1, `phone: taps on the swing area score (${before.ScoreP1} → ${now.ScoreP1})`);
  const moved = await unmoved(page);
  check(moved.scroll === 0 && moved.zoom === 1, `phone: the page neither scrolled nor zoomed (${JSON.stringify(moved)})`);
  await page.close();
}

// A phone held sideways: the picture fills the height, the pads beside it, still thumb-sized.
async function sideways(browser, base) {
  const view = { width: 844, height: 390, isMobile: true, hasTouch: true, isLandscape: true, deviceScaleFactor: 3 };
  const page = await browser.newPage();
  await page.setViewport(view);
  await page.goto(base + '?seed=3', { waitUntil: 'load' });
  await page.waitForSelector('#arrows', { visible: true, timeout: 20000 }).catch(() => {});
  const canvas = (await spot(page, '#screen')).box;
  check(Math.round(canvas[3] - canvas[1]) === view.height, `sideways: the picture fills the height (${canvas.map(Math.round)})`);
  for (const [s, beside] of [['#arrows [data-use="left"]', (b) => b[2] <= canvas[0] + 0.5],
                             ['#arrows [data-use="right"]', (b) => b[2] <= canvas[0] + 0.5],
                             ['#choose [data-use="swing"]', (b) => b[0] >= canvas[2] - 0.5],
                             ['#choose [data-use="settings"]', (b) => b[0] >= canvas[2] - 0.5]]) {
    const b = (await spot(page, s)).box;
    check(within(b, view) && beside(b) && b[2] - b[0] >= 44 && b[3] - b[1] >= 44,
          `sideways: ${s} beside the picture, thumb-sized (${b.map(Math.round)})`);
  }
  await page.close();
}

async function tablet(browser, base) {
  const view = { width: 1024, height: 768, isMobile: true, hasTouch: true, isLandscape: true, deviceScaleFactor: 2 };
  const page = await browser.newPage();
  await page.setViewport(view);
  const session = await page.target().createCDPSession();
  await page.goto(base + '?trace=1&seed=11', { waitUntil: 'load' });
  check(await started(page) && await until(page, titleReady, 10000), 'tablet: the title takes taps');
  // The settings screen by touch takes the arrows while it is open; Back again closes it.
  await tap(page, session, '#choose [data-use="settings"]');
  await tap(page, session, '#arrows [data-use="down"]');
  await sleep(300);
  check((await last(page)).title.cursor === 0, 'tablet: Back opens the settings screen, which takes Down');
  await tap(page, session, '#choose [data-use="settings"]');
  await tap(page, session, '#arrows [data-use="down"]');
  check(await until(page, (l) => l.title.cursor === 2, 3000), 'tablet: Back closes it, and Down moves the title cursor');
  // A tap on a settings entry moves the screen's cursor to it (its row drawn yellow); a tap on
  // the highlighted one chooses it: Resume closes the screen.
  await tap(page, session, '#choose [data-use="settings"]');
  const canvas = (await spot(page, '#screen')).box;
  const row = async (r) => {
    const [left, top, right, bottom] = canvas;
    await fingers(session, [{ x: (left + right) / 2, y: top + ((bottom - top) * (kSettingsTop + kSettingsRow * r + 14)) / 600 }]);
    await sleep(400);
  };
  await row(5);
  check(await settingsHighlight(page) === 5, 'tablet: a tap on a settings entry moves the cursor to it');
  await row(0);
  check(await settingsHighlight(page) === 0, 'tablet: a tap on the first entry moves it back');
  await row(0);
  check(await settingsHighlight(page) === -1 && (await last(page)).title.cursor === 2,
        'tablet: a tap on the highlighted Resume closes the screen');
  await tap(page, session, '#arrows [data-use="up"]');
  await tap(page, session, '#choose [data-use="swing"]');
  await tap(page, session, '#arrows [data-use="down"]');
  await tap(page, session, '#choose [data-use="swing"]');
  check(await until(page, (l) => l.SceneState === 1 && l.PlayMode === 2, 8000), 'tablet: OK, Down, OK starts a two-player match');
  await until(page, (l) => l.MatchPhase === 1, 10000);

  // Two fingers at once, one on each half: both swordsmen start their swing in the same pass.
  const left = { x: view.width * 0.2, y: view.height / 2 }, right = { x: view.width * 0.8, y: view.height / 2 };
  const ready = (l) => l.P1State === 1 && l.P2State === 1;
  const starts = (passes, who) => passes.filter((l, i) => i > 0 && passes[i - 1][who] !== 2 && l[who] === 2).map((l) => l.pass);
  let together = 0, tries = 0;
  const delays = [];  // passes from the last one written before the touch to the swing's
  for (; tries < 5; ++tries) {
    if (!await until(page, ready, 10000)) break;
    const from = await traceSize(page);
    await fingers(session, [left, right]);
    await until(page, (l) => !ready(l), 3000);
    const passes = await passesFrom(page, from);
    const [p1, p2] = [starts(passes, 'P1State'), starts(passes, 'P2State')];
    if (p1.length === 1 && p2.length === 1 && p1[0] === p2[0]) together++;
    if (passes.length && p1.length) delays.push(p1[0] - passes[0].pass + 1);
  }
  check(tries === 5 && together === 5, `tablet: two fingers at once swing both players in one pass (${together} of ${tries})`);
  console.log(`touch to swing: ${delays.join(', ')} passes`);

  // One half at a time: only that half's player swings.
  for (const [finger, mine, other] of [[left, 'P2State', 'P1State'], [right, 'P1State', 'P2State']]) {
    await until(page, ready, 10000);
    const from = await traceSize(page);
    for (let i = 0; i < 6; ++i) { await fingers(session, [finger]); await sleep(150); }
    const passes = await passesFrom(page, from);
    check(starts(passes, mine).length > 0 && starts(passes, other).length === 0,
          `tablet: the ${finger === left ? 'left' : 'right'} half swings ${mine} only`);
  }
  const moved = await unmoved(page);
  check(moved.scroll === 0 && moved.zoom === 1, `tablet: the page neither scrolled nor zoomed (${JSON.stringify(moved)})`);
  await page.close();
}

// Pads through a stubbed navigator.getGamepads: the first pad plugged in before the game, the
// second during it.
async function pads(browser, base) {
  const page = await browser.newPage();
  await page.setViewport({ width: 1000, height: 700 });
  await page.evaluateOnNewDocument(() => {
    const pad = (index) => ({ index, id: 'pad ' + index, connected: true, mapping: 'standard', axes: [0, 0, 0, 0],
                              buttons: Array.from({ length: 17 }, () => ({ pressed: false, value: 0 })) });
    window.testPads = [pad(0)];
    window.plugPad = () => window.testPads.push(pad(window.testPads.length));
    navigator.getGamepads = () => window.testPads;
  });
  await page.goto(base + '?trace=1&seed=5', { waitUntil: 'load' });
  check(await started(page) && await until(page, titleReady, 10000), 'pads: the title');
  const press = async (index, button, times = 1) => {
    for (let i = 0; i < times; ++i) {
      await page.evaluate((i, b) => { testPads[i].buttons[b].pressed = true; }, index, button);
      await sleep(120);
      await page.evaluate((i, b) => { testPads[i].buttons[b].pressed = false; }, index, button);
      await sleep(120);
    }
  };
  const [kA, kBack, kStart, kUp, kDown] = [0, 8, 9, 12, 13];
  await page.evaluate(() => { testPads[0].axes[1] = 1; });
  await sleep(150);
  await page.evaluate(() => { testPads[0].axes[1] = 0; });
  check(await until(page, (l) => l.title.cursor === 2, 3000), 'pads: the stick moves the title cursor over the hidden entry');
  await page.evaluate((b) => { testPads[0].buttons[b].pressed = true; }, kBack);
  await press(0, kUp);
  await page.evaluate((b) => { testPads[0].buttons[b].pressed = false; }, kBack);
  check(await until(page, (l) => l.title.cursor === 1, 3000), 'pads: Back held, the d-pad reaches the hidden entry');
  await press(0, kUp);
  check(await until(page, (l) => l.title.cursor === 0, 3000), 'pads: Up again, the first entry');
  // Start opens the settings screen, which takes the d-pad while it is open; Start closes it.
  await press(0, kStart);
  check(await settingsHighlight(page) === 0, 'pads: Start opens the settings screen');
  await press(0, kDown);
  check(await settingsHighlight(page) === 1 && (await last(page)).title.cursor === 0, 'pads: the settings screen takes Down');
  await press(0, kStart);
  check(await settingsHighlight(page) === -1, 'pads: Start again closes it');
  await press(0, kA);
  await press(0, kDown);
  await press(0, kA);
  check(await until(page, (l) => l.SceneState === 1 && l.PlayMode === 2, 8000), 'pads: A, Down, A starts a two-player match');
  await until(page, (l) => l.MatchPhase === 1, 10000);
  await page.evaluate(() => plugPad());
  // Each pad swings its own swordsman only: the first the left-hand one (P2), the second the right.
  const starts = (passes, who) => passes.filter((l, i) => i > 0 && passes[i - 1][who] !== 2 && l[who] === 2).length;
  for (const [index, mine, other] of [[0, 'P2State', 'P1State'], [1, 'P1State', 'P2State']]) {
    await until(page, (l) => l.P1State === 1 && l.P2State === 1, 10000);
    const from = await traceSize(page);
    await press(index, kA, 4);
    const passes = await passesFrom(page, from);
    check(starts(passes, mine) > 0 && starts(passes, other) === 0, `pads: pad ${index + 1}'s A swings ${mine} only`);
  }
  await page.close();
}

runPages(dir, {}, async (browser, base) => {
  await phone(browser, base);
  await sideways(browser, base);
  await tablet(browser, base);
  await pads(browser, base);
});

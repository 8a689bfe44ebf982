// Replays in the page, in the system's Chromium, headless: a run the desktop zorble-sim recorded,
// opened through the page's file picker, plays to the same end as in zorble-sim; a one-player
// match played in the page with real keys yields, through the download button, a replay the
// desktop zorble-sim plays to the page's score; a file too large or not a replay is refused
// with a message on the page.
// node browser_replay.js BUILD_WEB_DIR ZORBLE_SIM (on its own data.dat, the page's)
'use strict';
const fs = require('fs');
const os = require('os');
const path = require('path');
const { spawnSync } = require('child_process');
const { openBrowser } = require('./browser.js');

const [dir, nativeSim] = process.argv.slice(2);
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) failures++;
}

// The last line of a trace that is a pass's (not the run's end).
const lastPass = (text) => JSON.parse(text.trimEnd().split('\n').filter((l) => l.includes('"pass"') && !l.includes('"end"')).at(-1) || '{}');

function sim(args) {
  const r = spawnSync(nativeSim, args, { encoding: 'utf8' });
  return { status: r.status, err: r.stderr };
}

// The module's trace, once its newest lines are written out.
const pageTrace = (page) => page.evaluate(() => {
  Module._zorble_trace_flush();
  return new TextDecoder().decode(Module.FS.readFile('/trace.jsonl'));
});

async function newestLine(page) {
  return page.evaluate(() => {
    Module._zorble_trace_flush();
    const FS = Module.FS, size = FS.stat('/trace.jsonl').size, start = Math.max(0, size - 65536);
    const bytes = new Uint8Array(size - start), s = FS.open('/trace.jsonl', 'r');
    FS.read(s, bytes, 0, bytes.length, start);
    FS.close(s);
    const text = new TextDecoder().decode(bytes).trimEnd();
    return JSON.parse(text.slice(text.lastIndexOf('\n') + 1));
  }).catch(() => null);
}

async function tap(page, key) {
  await page.keyboard.down(key);
  await sleep(70);
  await page.keyboard.up(key);
  await sleep(70);
}

const started = (page) => page.waitForFunction(() => !!(window.Module && Module.calledRun && Module.FS), { timeout: 60000 });
const ended = (page, ms) => page.waitForFunction(() => window.Module && Module.zorbleEnded !== undefined, { timeout: ms })
  .then(() => page.evaluate(() => Module.zorbleEnded), () => null);
const notice = (page) => page.evaluate(() => document.getElementById('notice').textContent);

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zorble-page-replay-'));
  const { server, browser, base } = await openBrowser(dir, { sound: true });
  try {
    const page = await browser.newPage();
    await page.goto(base + '?trace=1', { waitUntil: 'load' });
    await started(page);

    // A run recorded by the desktop zorble-sim: a one-player match with the sword mashed.
    let keys = '20 +Z\n21 -Z\n22 +Z\n23 -Z\n24 +Z\n25 -Z\n';
    for (let p = 240; p < 1500; p += 8) keys += `${p} +Z\n${p + 1} -Z\n`;
    fs.writeFileSync(path.join(work, 'run.keys'), keys);
    const run = path.join(work, 'run.zrp');
    const recorded = sim(['--script', path.join(work, 'run.keys'), '--passes', '1500', '--no-pixels',
                          '--record', run, '--trace', path.join(work, 'run.jsonl')]);
    check(recorded.status === 0, `zorble-sim records a run ${recorded.err}`);
    const want = lastPass(fs.readFileSync(path.join(work, 'run.jsonl'), 'utf8'));
    await (await page.$('#replay-file')).uploadFile(run);
    await started(page);
    const watched = await ended(page, 120000);
    check(watched === 0, `the picked run plays to its end in the page (status ${watched})`);
    const got = lastPass(await pageTrace(page));
    check(got.ScoreP1 === want.ScoreP1 && got.SceneState === want.SceneState && want.ScoreP1 > 0,
          `... to zorble-sim's score (${got.ScoreP1} and ${want.ScoreP1})`);

    // Files the page refuses: too large before it is read; not a replay once it is.
    const huge = path.join(work, 'huge.zrp');
    fs.writeFileSync(huge, Buffer.alloc(16 * 1024 * 1024 + 4097));
    await page.evaluate(() => { window.Module.zorbleMarked = true; });
    await (await page.$('#replay-file')).uploadFile(huge);
    await sleep(500);
    check(/too large/.test(await notice(page)) && await page.evaluate(() => !!Module.zorbleMarked),
          `a file too large is refused unread: "${await notice(page)}"`);
    const junk = path.join(work, 'junk.zrp');
    fs.writeFileSync(junk, Buffer.from('not a replay at all, just words'));
    await (await page.$('#replay-file')).uploadFile(junk);
    await started(page);
    check(await ended(page, 30000) === 2 && /cannot be played/.test(await notice(page)),
          `a file that is no replay is refused: "${await notice(page)}"`);

    // A one-player match played in the page, its replay downloaded.
    await page.goto(base + '?trace=1', { waitUntil: 'load' });
    await started(page);
    await page.focus('#screen');
    await sleep(3000);
    await tap(page, 'Escape');  // How to play, shown on a first start
    await sleep(2000);
    for (const k of ['KeyZ', 'KeyZ', 'KeyZ']) { await tap(page, k); await sleep(300); }
    let line = null;
    for (const end = Date.now() + 240000; Date.now() < end;) {
      line = await newestLine(page);
      if (line && line.SceneState === 2) break;
      for (let i = 0; i < 10; ++i) await tap(page, 'KeyZ');
    }
    check(line && line.SceneState === 2 && line.PlayMode === 0, 'a one-player match is played to its end in the page');
    // Its score enters the empty table: the name entry is left with Esc, and the record kept.
    await sleep(3000);
    await tap(page, 'Escape');
    await sleep(500);
    const kept = () => page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith('zorble-file:replays/')));
    const keptNow = await kept();
    check(keptNow.length === 1, `the page keeps the match's replay in its storage (${keptNow})`);
    const cdp = await page.target().createCDPSession();
    await cdp.send('Page.setDownloadBehavior', { behavior: 'allow', downloadPath: work });
    await page.click('#replay-save');
    let file = null;
    for (let i = 0; i < 50 && !file; ++i) {
      await sleep(200);
      file = fs.readdirSync(work).find((f) => /^zorble-.*\.zrp$/.test(f));
    }
    check(!!file, `the download button gives the match's replay (${file})`);
    await page.reload({ waitUntil: 'load' });
    await started(page);
    check(JSON.stringify(await kept()) === JSON.stringify(keptNow), 'and still has it when the page is opened again');
    // Opened again, the last match's replay is gone from the game; the record's is downloaded
    // from the Records page (the settings screen's tenth entry) with the name it is kept by.
    await page.focus('#screen');
    await sleep(1000);
    await tap(page, 'Escape');
    for (let i = 0; i < 9; ++i) await tap(page, 'ArrowDown');
    await tap(page, 'KeyZ');
    await sleep(300);
    await page.click('#replay-save');
    const keptName = keptNow[0] ? 'zorble-' + keptNow[0].slice('zorble-file:replays/'.length) : '';
    let chosen = null;
    for (let i = 0; i < 50 && !chosen; ++i) {
      await sleep(200);
      chosen = fs.readdirSync(work).find((f) => f === keptName);
    }
    check(!!chosen && !!file && fs.readFileSync(path.join(work, chosen)).equals(fs.readFileSync(path.join(work, file))),
          `the Records page's entry downloads the same replay as ${keptName} (${fs.readdirSync(work).filter((f) => f.endsWith('.zrp'))})`);
    if (file) {
      const played = sim(['--replay', path.join(work, file), '--no-pixels', '--trace', path.join(work, 'match.jsonl')]);
      const end = played.status === 0 ? lastPass(fs.readFileSync(path.join(work, 'match.jsonl'), 'utf8')) : {};
      check(played.status === 0 && end.SceneState === 2 && end.ScoreP1 === line.ScoreP1,
            `zorble-sim plays it to the page's score (${end.ScoreP1} and ${line.ScoreP1}) ${played.err}`);
    }
  } finally {
    await browser.close();
    server.close();
    if (!failures) fs.rmSync(work, { recursive: true, force: true });
  }
}

main().then(() => process.exit(failures ? 1 : 0), (e) => { console.error(e); process.exit(1); });

// An online match between the page in headless Chromium and a native zorble-sim, through a
// zorble-relay on this machine that also serves the page: the sim creates a room and plays the
// right-hand player from its script; the page joins by its ?room= link and its left-hand player
// swings with the real key. Both end the match with the same scores; back at the title the page
// creates a room of its own and shows the link that joins it.
// node browser_online.js BUILD_WEB_DIR ZORBLE_SIM ZORBLE_RELAY
'use strict';
const { spawn } = require('child_process');
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const puppeteer = require('puppeteer-core');
const { sleep, check, failed } = require('./page_trace.js');

const [dir, sim, relayProgram] = process.argv.slice(2);

// Resolves with the port once the relay says it listens.
function startRelay() {
  const relay = spawn(relayProgram, ['--listen', '127.0.0.1:0', '--web', dir], { stdio: ['ignore', 'pipe', 'inherit'] });
  const port = new Promise((resolve, reject) => {
    let out = '';
    relay.stdout.on('data', (d) => {
      const m = /listening on 127\.0\.0\.1:(\d+)/.exec((out += d));
      if (m) resolve(Number(m[1]));
    });
    relay.on('exit', () => reject(new Error('the relay ended before listening')));
  });
  return { relay, port };
}

// The trace's last scores.
function lastScores(file) {
  const lines = fs.readFileSync(file, 'utf8').split('\n').filter((l) => l.includes('"ScoreP1"'));
  const l = JSON.parse(lines[lines.length - 1]);
  return [l.ScoreP1, l.ScoreP2];
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zorble-online-'));
  const { relay, port } = startRelay();
  let browser = null, player = null;
  const errors = [];
  try {
    const at = await port;
    const room = [...crypto.randomBytes(6)].map((b) => String.fromCharCode(65 + (b % 26))).join('');
    // The sim's right-hand player swings now and then through the whole match.
    let script = '';
    for (let p = 200; p < 3700; p += 45) script += `${p} +RSHIFT\n${p + 3} -RSHIFT\n`;
    fs.writeFileSync(path.join(work, 's1'), script);
    player = spawn(sim, ['--online', `ws://127.0.0.1:${at}/`, '--room', room, '--side', '1', '--script', 's1',
                         '--fps', '60', '--trace', 't1'], { cwd: work, stdio: ['ignore', 'inherit', 'inherit'] });
    const simEnded = new Promise((resolve) => player.on('exit', (code) => resolve(code)));
    await sleep(1000);

    browser = await puppeteer.launch({ executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true,
                                       args: ['--no-sandbox', '--mute-audio'] });
    const page = await browser.newPage();
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
    page.on('pageerror', (e) => errors.push(String(e)));
    // A returning player: How to play does not open by itself before the title.
    await page.evaluateOnNewDocument(() => localStorage.setItem('zorble-settings', 'seen_how_to_play = yes\n'));
    await page.goto(`http://127.0.0.1:${at}/?room=${room.toLowerCase()}`, { waitUntil: 'load' });
    const stage = () => page.evaluate(() => (window.Module && Module._zorble_online_stage ? Module._zorble_online_stage() : -2));
    await page.waitForFunction(() => window.Module && Module._zorble_online_stage && Module._zorble_online_stage() === 1,
                               { timeout: 60000, polling: 100 }).catch(() => {});
    check((await stage()) === 1, 'the page joined the room from its link and the match began');
    check((await page.evaluate(() => Module.zorbleRoom)) === room, `the page is in room ${room}`);
    check(!(await page.evaluate(() => location.search)).includes('room='), 'a reload would not knock on the room again');

    // The left-hand player's key, pressed through the match.
    let presses = 0;
    while ((await stage()) === 1 && presses < 60) {
      await page.keyboard.down('ShiftLeft');
      await sleep(80);
      await page.keyboard.up('ShiftLeft');
      await sleep(700);
      presses++;
    }
    const code = await Promise.race([simEnded, sleep(180000).then(() => 'timed out')]);
    check(code === 0, `the sim ended its match with status 0 (${code})`);
    await page.waitForFunction(() => Module._zorble_online_score(1) >= 0, { timeout: 30000, polling: 200 }).catch(() => {});
    const shown = await page.evaluate(() => [Module._zorble_online_score(1), Module._zorble_online_score(2)]);
    const traced = lastScores(path.join(work, 't1'));
    check(shown[0] === traced[0] && shown[1] === traced[1],
          `the page's final scores ${shown} are the sim's ${traced}`);
    check(traced[1] > 0, 'the page\'s player scored with the key');

    // Past the result to the title, from where the page hosts a room of its own.
    for (let i = 0; i < 40 && (await stage()) !== -1; ++i) {
      await page.keyboard.down('KeyZ');
      await sleep(80);
      await page.keyboard.up('KeyZ');
      await sleep(420);
    }
    await page.click('#online-open');
    await page.click('#online-create');
    const hosted = await page.evaluate(() => ({ stage: Module._zorble_online_stage(), room: Module.zorbleRoom,
                                                 link: document.getElementById('online-invite').hidden ? '' : document.getElementById('online-link').href }));
    check(hosted.stage === 0 && /^[A-Z]{6}$/.test(hosted.room) && hosted.room !== room &&
          hosted.link === `http://127.0.0.1:${at}/?room=${hosted.room}`,
          `back at the title the page creates a fresh room and shows the link that joins it (${JSON.stringify(hosted)})`);
  } catch (e) {
    check(false, String(e && e.stack || e));
  } finally {
    if (browser) await browser.close();
    if (player && player.exitCode === null) player.kill();
    relay.kill();
  }
  check(errors.length === 0, `no error in the console${errors.length ? ': ' + errors.join(' | ') : ''}`);
  fs.rmSync(work, { recursive: true, force: true });
  process.exit(failed() ? 1 : 0);
}

main();

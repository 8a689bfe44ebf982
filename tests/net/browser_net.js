// The page's connection (the browser branch of net.js) in headless Chromium, through a real
// zorble-relay: a room created and joined, a message across, a refusal, no server, a leaving.
//   node browser_net.js NET_JS RELAY
const path = require('path');
const fs = require('fs');
const { spawn } = require('child_process');
const puppeteer = require(path.join(__dirname, '../web/node_modules/puppeteer-core'));

const [netJs, relayPath] = process.argv.slice(2);
const expected = [
  'A waiting', 'B paired', 'A paired', 'sent 1', 'B 9,8,7',
  'C error no-room', 'C closed: the relay closed the connection',
  'D closed: no WebSocket at ws://127.0.0.1:1/x',
  'A left', 'A closed: the relay closed the connection',
].join('\n');

// In the page: each line a message as it came (text as it reads, binary as its bytes) or the close.
async function play(url) {
  var net = Module.zorbleNet, log = [];
  var sleep = function (ms) { return new Promise(function (r) { setTimeout(r, ms); }); };
  async function hear(id, name, until) {
    for (var i = 0; i < 400; i++) {
      var n = net.peek(id);
      if (n >= 0) {
        var bytes = net.take(id), said = n % 2 ? new TextDecoder().decode(bytes) : Array.from(bytes).join(',');
        log.push(name + ' ' + said);
        if (said === until) return;
      } else if (net.state(id) === 2) {
        return log.push(name + ' closed: ' + net.error(id));
      } else {
        await sleep(50);
      }
    }
    log.push(name + ' still waiting');
  }
  var a = net.open(url + 'create/PAGEAB');
  await hear(a, 'A', 'waiting');
  var b = net.open(url + 'join/pageab');
  await hear(b, 'B', 'paired');
  await hear(a, 'A', 'paired');
  log.push('sent ' + net.send(a, new Uint8Array([9, 8, 7])));
  await hear(b, 'B', '9,8,7');
  await hear(net.open(url + 'join/NOROOM'), 'C');
  await hear(net.open('ws://127.0.0.1:1/x'), 'D');
  net.close(b);
  await hear(a, 'A');
  return log.join('\n');
}

(async () => {
  const relay = spawn(relayPath, ['--listen', '127.0.0.1:0'], { stdio: ['ignore', 'pipe', 'inherit'] });
  const port = await new Promise((resolve, reject) => {
    let out = '';
    relay.stdout.on('data', (d) => {
      out += d;
      const m = /listening on 127\.0\.0\.1:(\d+)/.exec(out);
      if (m) resolve(m[1]);
    });
    relay.on('exit', () => reject(new Error('the relay did not start')));
  });
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium', headless: true, args: ['--no-sandbox'],
  });
  try {
    const page = await browser.newPage();
    const got = await page.evaluate(`(async function () { var Module = {};\n${fs.readFileSync(netJs, 'utf8')}\n` +
                                    `return (${play.toString()})('ws://127.0.0.1:${port}/'); })()`);
    if (got !== expected) {
      console.log(`FAIL: the page heard\n${got}\ninstead of\n${expected}`);
      process.exitCode = 1;
    } else {
      console.log('ok');
    }
  } finally {
    await browser.close();
    relay.kill();
  }
})().catch((e) => { console.log(`FAIL: ${e.message}`); process.exit(1); });

// The static server against hostile requests: malformed paths get 400 and it keeps serving,
// only the page's files are served and never through a link, and only to its own host name.
// node serve_test.js
'use strict';
const fs = require('fs');
const net = require('net');
const os = require('os');
const path = require('path');
const { serve } = require('./serve.js');

let failures = 0;
function check(ok, what) {
  console.log(`${ok ? 'ok' : 'FAILED'}: ${what}`);
  if (!ok) failures++;
}

// One raw request, as a client that does not tidy its path up would send it; the status and body.
function request(port, text) {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1', () => socket.write(text));
    const parts = [];
    socket.on('data', (d) => parts.push(d));
    socket.on('error', () => {});
    socket.on('close', () => {
      const reply = Buffer.concat(parts).toString('latin1');
      const status = Number((/^HTTP\/1\.[01] (\d{3})/.exec(reply) || [])[1] || 0);
      resolve({ status, body: reply.slice(reply.indexOf('\r\n\r\n') + 4) });
    });
  });
}
const get = (port, target, host = `127.0.0.1:${port}`) =>
  request(port, `GET ${target} HTTP/1.1\r\n${host === null ? '' : `Host: ${host}\r\n`}Connection: close\r\n\r\n`);

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zorble-serve-'));
  const dir = path.join(work, 'build-web');
  fs.mkdirSync(dir);
  fs.writeFileSync(path.join(dir, 'index.html'), 'PAGE');
  fs.writeFileSync(path.join(dir, 'zorble.wasm'), 'WASM');
  fs.writeFileSync(path.join(dir, 'CMakeCache.txt'), 'SECRET');
  fs.writeFileSync(path.join(dir, 'compile_commands.json'), 'SECRET');
  fs.writeFileSync(path.join(work, 'outside.txt'), 'SECRET');
  fs.symlinkSync(path.join(work, 'outside.txt'), path.join(dir, 'data.dat'));
  fs.symlinkSync(work, path.join(dir, 'page.js'));
  const server = await serve(dir, 0);
  const port = server.address().port;
  const rows = [
    // target, Host header (null: none), status
    ['/', undefined, 200],
    ['/index.html?test=1&seed=7', undefined, 200],
    ['/zorble.wasm', `localhost:${port}`, 200],
    ['/%', undefined, 400],
    ['/%00', undefined, 400],
    ['/%E0%A4%A', undefined, 400],
    ['/index.html%0A', undefined, 400],
    ['/CMakeCache.txt', undefined, 404],
    ['/compile_commands.json', undefined, 404],
    ['/../outside.txt', undefined, 404],
    ['/%2e%2e/outside.txt', undefined, 404],
    ['/data.dat', undefined, 404],     // a link to a file outside
    ['/page.js', undefined, 404],      // a link to a folder
    ['/zorble.js', undefined, 404],    // allowed, but not there
    ['/', 'evil.example:' + port, 421],
    ['/', `127.0.0.1.evil.example:${port}`, 421],
    ['/', '127.0.0.1:1', 421],
    ['/', null, 400],
    ['http://evil.example/', undefined, 400],
  ];
  for (const [target, host, want] of rows) {
    const got = await get(port, target, host);
    check(got.status === want && !got.body.includes('SECRET'),
          `GET ${target} Host ${host === undefined ? 'own' : host}: ${got.status} (want ${want})`);
  }
  const garbage = await request(port, 'GET / HTTP/1.1\r\nHost: \u0001\u0002\r\nBad Header\r\n\r\n');
  check(garbage.status === 400, `a request node cannot parse gets 400 (${garbage.status})`);
  const post = await request(port, `POST / HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nContent-Length: 0\r\nConnection: close\r\n\r\n`);
  check(post.status === 405, `POST gets 405 (${post.status})`);
  const after = await get(port, '/');
  check(after.status === 200 && after.body === 'PAGE', 'the page is still served after all of them');
  server.close();
  fs.rmSync(work, { recursive: true, force: true });
  process.exit(failures ? 1 : 0);
}

main().catch((e) => { console.log('FAILED:', e); process.exit(1); });

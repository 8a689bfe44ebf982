// A static server for build-web/ on 127.0.0.1, for the browser tests and `make serve`.
// node serve.js DIR [PORT]  (PORT 0: any free port; the address is printed)
// It serves only the page's own files, each a regular file in DIR itself (never through a
// symbolic link), and answers only requests addressed to its own host name, so that a web
// site renamed to this address (DNS rebinding) reads nothing. A malformed request gets 400.
'use strict';
const http = require('http');
const fs = require('fs');
const path = require('path');

const TYPES = { '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.dat': 'application/octet-stream', '.webmanifest': 'application/manifest+json', '.png': 'image/png' };
// What the page loads, what makes it installable and offline, and the simulator for node beside it.
const FILES = new Set(['index.html', 'page.js', 'zorble.js', 'zorble.wasm', 'data.dat', 'sw.js', 'manifest.webmanifest',
                       'icon-180.png', 'icon-192.png', 'icon-512.png', 'zorble-sim.js']);
const HOSTS = ['127.0.0.1', 'localhost'];

// The file a request path names, or a status: 400 for a path that is not one, 404 for any other.
function fileOf(target) {
  if (!target.startsWith('/')) return 400;  // an absolute address names another host than Host does
  let name;
  try {
    name = decodeURIComponent(new URL(target, 'http://127.0.0.1').pathname);
  } catch (e) {
    return 400;
  }
  if (/[\u0000-\u001f\u007f]/.test(name)) return 400;
  if (name === '/') return 'index.html';
  return FILES.has(name.slice(1)) ? name.slice(1) : 404;
}

function serve(dir, port) {
  const root = fs.realpathSync(dir);
  const server = http.createServer((req, res) => {
    const answer = (status, headers = {}) => res.writeHead(status, { 'Content-Length': 0, ...headers }).end();
    const own = HOSTS.map((h) => `${h}:${server.address().port}`);
    // No Host at all is malformed, whichever node version parsed the request.
    if (req.headers.host === undefined) { answer(400); return; }
    if (!own.includes(req.headers.host.toLowerCase())) { answer(421); return; }
    if (req.method !== 'GET' && req.method !== 'HEAD') { answer(405, { Allow: 'GET, HEAD' }); return; }
    const file = fileOf(req.url);
    if (typeof file === 'number') { answer(file); return; }
    // O_NOFOLLOW: a link in the file's place is refused at the open itself, not checked before.
    fs.open(path.join(root, file), fs.constants.O_RDONLY | fs.constants.O_NOFOLLOW, (err, fd) => {
      if (err) { answer(404); return; }
      fs.fstat(fd, (err2, st) => {
        if (err2 || !st.isFile()) { fs.close(fd, () => {}); answer(404); return; }
        res.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream',
                             'Content-Length': st.size, 'Cache-Control': 'no-store' });
        if (req.method === 'HEAD' || st.size === 0) { fs.close(fd, () => {}); res.end(); return; }
        const stream = fs.createReadStream(null, { fd, end: Math.max(0, st.size - 1) });
        stream.on('error', () => res.destroy());
        stream.pipe(res);
      });
    });
  });
  // A request node cannot parse is answered and closed; the server keeps serving.
  server.on('clientError', (err, socket) => {
    if (socket.writable) socket.end('HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n');
    else socket.destroy();
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

module.exports = { serve };

if (require.main === module) {
  serve(process.argv[2] || '.', Number(process.argv[3] || 8000)).then((s) => {
    console.log(`serving ${process.argv[2] || '.'} on http://127.0.0.1:${s.address().port}/`);
  });
}

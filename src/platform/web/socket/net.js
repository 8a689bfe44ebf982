// The relay's WebSockets for the game's module. In a page they are the page's own, their events
// queued here between frames. Under node (zorble-sim.js) the game's loop never gives the event
// loop a turn, so the sockets live on a worker thread: their news comes back through a message
// port read without waiting, and a shared counter wakes a program idling between passes.

// A node whose WebSocket is still behind a flag: zorble-sim.js --online runs itself again with
// it, passing the exit status through.
if (typeof process === 'object' && process.versions && process.versions.node && typeof WebSocket === 'undefined' &&
    process.argv.indexOf('--online') > 1) {
  var zorbleNoWebSocket = function () {
    process.stderr.write('zorble-sim: this node has no WebSocket (node 22 or newer plays online, or node 20.10 ' +
                         'and newer with --experimental-websocket)\n');
    process.exit(2);
  };
  if (process.env.ZORBLE_WEBSOCKET_FLAG || !process.allowedNodeEnvironmentFlags.has('--experimental-websocket')) {
    zorbleNoWebSocket();
  }
  var zorbleRun = require('child_process').spawnSync(
      process.execPath, ['--experimental-websocket', '--no-warnings'].concat(process.execArgv, process.argv.slice(1)),
      {stdio: 'inherit', env: Object.assign({}, process.env, {ZORBLE_WEBSOCKET_FLAG: '1'})});
  if (zorbleRun.error) zorbleNoWebSocket();
  process.exit(zorbleRun.status === null ? 1 : zorbleRun.status);
}

Module.zorbleNet = (function () {
  var kMaxMessage = 64 * 1024, kMaxQueued = 1024 * 1024, kOpenTimeLimitMs = 5000;
  var Opening = 0, Open = 1, Closed = 2;
  var sockets = new Map(), next = 1;
  var onNode = typeof window === 'undefined' && typeof process === 'object' && !!process.versions &&
               !!process.versions.node;
  var now = function () { return Date.now(); };

  function fail(s, why) {
    if (s.state === Closed) return;
    s.state = Closed;
    s.error = why;
    quit(s);
  }
  function quit(s) {
    if (onNode) {
      if (port) port.postMessage({op: "close", id: s.id});
    } else if (s.ws) {
      try { s.ws.close(1000); } catch (e) {}
    }
  }
  function arrive(s, bytes, text) {
    if (s.state !== Open) return;
    if (bytes.length > kMaxMessage) return fail(s, 'a message from the relay was too big');
    if (bytes.length > kMaxQueued - s.inBytes) return fail(s, 'too many unread messages from the relay');
    s.queue.push({bytes: bytes, text: text});
    s.inBytes += bytes.length;
  }
  function closed(s, code, reason) {
    if (s.state === Opening) return fail(s, 'no WebSocket at ' + s.url);
    if (code === 1009) return fail(s, 'a message from the relay was too big');
    if (code === 1000 || code === 1001) {
      return fail(s, 'the relay closed the connection' + (reason ? ': ' + String(reason).slice(0, 120) : ''));
    }
    fail(s, 'connection lost');
  }
  function onEvent(s, kind, data, code) {
    if (kind === 'open') {
      if (s.state === Opening) s.state = Open;
    } else if (kind === 'text') {
      arrive(s, new TextEncoder().encode(data), true);
    } else if (kind === 'binary') {
      arrive(s, new Uint8Array(data), false);
    } else if (kind === 'close') {
      closed(s, code, data);
    } else if (kind === 'fail') {
      fail(s, data);
    }
  }

  // The page: the browser's own WebSocket.
  function openHere(s) {
    var ws;
    try {
      ws = new WebSocket(s.url);
    } catch (e) {
      return fail(s, 'the relay\'s address is not usable: ' + s.url);
    }
    ws.binaryType = 'arraybuffer';
    s.ws = ws;
    ws.onopen = function () { onEvent(s, 'open'); };
    ws.onmessage = function (e) {
      if (typeof e.data === 'string') onEvent(s, 'text', e.data);
      else onEvent(s, 'binary', e.data);
    };
    ws.onclose = function (e) { onEvent(s, 'close', e.reason, e.code); };
  }

  // Node: one worker thread holds every socket.
  var worker = null, port = null, bell = null, heard = 0, threads = null;
  var workerSource = [
    'const {workerData} = require("worker_threads");',
    'const port = workerData.port, bell = new Int32Array(workerData.bell), sockets = new Map();',
    'function tell(m, moved) { port.postMessage(m, moved); Atomics.add(bell, 0, 1); Atomics.notify(bell, 0); }',
    'port.on("message", function (m) {',
    '  var ws = sockets.get(m.id);',
    '  if (m.op === "open") {',
    '    try { ws = new WebSocket(m.url); } catch (e) { return tell({id: m.id, kind: "fail", data: "the relay\'s address is not usable: " + m.url}); }',
    '    ws.binaryType = "arraybuffer";',
    '    sockets.set(m.id, ws);',
    '    ws.onopen = function () { tell({id: m.id, kind: "open"}); };',
    '    ws.onmessage = function (e) {',
    '      if (typeof e.data === "string") tell({id: m.id, kind: "text", data: e.data});',
    '      else tell({id: m.id, kind: "binary", data: e.data}, [e.data]);',
    '    };',
    '    ws.onclose = function (e) { sockets.delete(m.id); tell({id: m.id, kind: "close", data: e.reason, code: e.code}); };',
    // Some nodes report a failed connection as an error with no close after it.
    '    ws.onerror = function () { tell({id: m.id, kind: "close", data: "", code: 1006}); };',
    '  } else if (m.op === "send" && ws && ws.readyState === 1) {',
    '    if (ws.bufferedAmount + m.data.byteLength > ' + kMaxQueued + ') {',
    '      tell({id: m.id, kind: "fail", data: "more to send than the connection carries"});',
    '      try { ws.close(1000); } catch (e) {}',
    '    } else ws.send(m.data);',
    '  } else if (m.op === "close" && ws) {',
    '    sockets.delete(m.id);',
    '    try { ws.close(1000); } catch (e) {}',
    '  }',
    '});'].join('\n');
  function startWorker() {
    threads = require('worker_threads');
    var channel = new threads.MessageChannel();
    port = channel.port1;
    bell = new Int32Array(new SharedArrayBuffer(4));
    worker = new threads.Worker(workerSource,
                                {eval: true, workerData: {port: channel.port2, bell: bell.buffer},
                                 transferList: [channel.port2]});
    worker.unref();
  }
  function drain() {
    if (!port) return;
    heard = Atomics.load(bell, 0);
    for (var m; (m = threads.receiveMessageOnPort(port));) {
      var s = sockets.get(m.message.id);
      if (s) onEvent(s, m.message.kind, m.message.data, m.message.code);
    }
  }
  function find(id) {
    drain();
    var s = sockets.get(id);
    if (s && s.state === Opening && now() - s.started > kOpenTimeLimitMs) {
      fail(s, 'the relay did not answer within ' + kOpenTimeLimitMs / 1000 + ' s');
    }
    return s;
  }

  return {
    open: function (url) {
      var s = {id: next++, url: url, state: Opening, error: '', queue: [], inBytes: 0, ws: null, started: now()};
      sockets.set(s.id, s);
      if (!/^wss?:\/\/[^\s]+$/.test(url)) {
        fail(s, 'the relay\'s address must look like ws://HOST:PORT/');
      } else if (onNode) {
        if (!worker) startWorker();
        port.postMessage({op: "open", id: s.id, url: url});
      } else {
        openHere(s);
      }
      return s.id;
    },
    state: function (id) {
      var s = find(id);
      return s ? s.state : Closed;
    },
    send: function (id, bytes) {
      var s = find(id);
      if (!s || s.state !== Open || bytes.length > kMaxMessage) return 0;
      if (onNode) {
        port.postMessage({op: "send", id: id, data: bytes.buffer}, [bytes.buffer]);
      } else if (s.ws.bufferedAmount + bytes.length > kMaxQueued) {
        fail(s, 'more to send than the connection carries');
        return 0;
      } else {
        s.ws.send(bytes);
      }
      return 1;
    },
    // The next message's size, twice over, plus one when it is text; -1 when none.
    peek: function (id) {
      var s = find(id);
      if (!s || s.queue.length === 0) return -1;
      return s.queue[0].bytes.length * 2 + (s.queue[0].text ? 1 : 0);
    },
    take: function (id) {
      var s = sockets.get(id), m = s.queue.shift();
      s.inBytes -= m.bytes.length;
      return m.bytes;
    },
    error: function (id) {
      var s = find(id);
      return s ? s.error : 'no such connection';
    },
    close: function (id) {
      var s = sockets.get(id);
      if (!s) return;
      sockets.delete(id);
      if (s.state !== Closed) quit(s);
    },
    wait: function (ms) {
      if (!port) return;
      Atomics.wait(bell, 0, heard, ms);
      heard = Atomics.load(bell, 0);
    }
  };
})();

// The page around the game: downloads data.dat with a loading bar, starts the module, scales
// the 800×600 picture to the window, passes keys, fingers and pads on as the same key states,
// plays the sounds through Web Audio.
'use strict';
(function () {
  const screen = document.getElementById('screen');
  const bar = document.getElementById('bar');
  const notice = document.getElementById('notice');
  const say = (text) => { notice.textContent = notice.textContent ? notice.textContent + ' ' + text : text; };

  // KeyboardEvent.code → DirectInput scan code for the keys a keyboard has (KEYS), the keys
  // that confirm (CONFIRM_KEYS), and the codes of the swing and the settings: the build writes
  // them here from the game's key list.
  // @KEYS@
  // Keys the browser keeps for itself (reload, fullscreen, developer tools).
  const BROWSER_KEYS = /^F\d+$/;

  // One path for every device: a key, a finger or a pad's button holds key codes, and a code is
  // down for the game while anything holds it.
  const holders = new Map();  // code → who holds it
  function hold(who, code, down) {
    if (code === undefined) return;
    let by = holders.get(code);
    if (!by) holders.set(code, (by = new Set()));
    const was = by.size > 0;
    if (down) by.add(who); else by.delete(who);
    if (game && !testMode && was !== by.size > 0) game._zorble_hold(code, by.size ? 1 : 0);
  }

  const testMode = new URLSearchParams(location.search).get('test') === '1';
  // The build this page belongs to: every file it loads asks for that build's (?v=…).
  const build = /^[0-9a-f]{16}$/.test(document.currentScript.dataset.build || '') ? document.currentScript.dataset.build : '';
  const ofBuild = (file) => (build ? file + '?v=' + build : file);
  let game = null;
  let data = null, downloadNotice = '';  // data.dat's bytes, kept for playing again

  // --- sound: one AudioContext, unlocked by the first key or click ---------------------------
  // Music and effects each through a gain the settings' volumes set (0 to 10, M mutes both).
  const audio = {
    ctx: null, buffers: new Map(), playing: new Map(), copies: new Map(), pending: new Map(), music: new Set(),
    gains: null, volumes: { music: 1, effects: 1 },
    context() {
      if (!this.ctx && (window.AudioContext || window.webkitAudioContext)) {
        this.ctx = new (window.AudioContext || window.webkitAudioContext)();
        this.gains = { music: this.ctx.createGain(), effects: this.ctx.createGain() };
        for (const g of Object.values(this.gains)) g.connect(this.ctx.destination);
        this.setVolumes(this.volumes);
      }
      return this.ctx;
    },
    setVolumes(v) {
      this.volumes = v;
      if (this.gains) for (const k of ['music', 'effects']) this.gains[k].gain.value = v[k];
    },
    paused: false,
    unlock() {
      this.decodeWaiting();
      const c = this.context();
      if (c && c.state === 'suspended' && !this.paused) c.resume().catch(() => {});
    },
    pause(on) {
      this.paused = on;
      const c = this.ctx;
      if (c) (on ? c.suspend() : c.resume()).catch(() => {});
    },
    // The game loads its sounds while it starts: they are decoded at the first key or click,
    // or a second after the title shows, as opening the sound device holds the page up for a
    // while (and a browser lets it sound only after a key or click anyway).
    waiting: null,
    load(id, bytes, copies, music) {
      this.copies.set(id, copies);
      if (music) this.music.add(id);
      if (!this.waiting) {
        this.waiting = [];
        requestAnimationFrame(() => setTimeout(() => this.decodeWaiting(), 1000));
      }
      this.waiting.push([id, bytes]);
    },
    decodeWaiting() {
      const waiting = this.waiting || [];
      this.waiting = null;
      for (const [id, bytes] of waiting) this.decode(id, bytes);
    },
    decode(id, bytes) {
      const c = this.context();
      if (!c) return;
      c.decodeAudioData(bytes.buffer).then((b) => {
        this.buffers.set(id, b);
        const loop = this.pending.get(id);
        this.pending.delete(id);
        if (loop !== undefined) this.play(id, loop);
      }, () => {});
    },
    play(id, loop) {
      const c = this.ctx, b = this.buffers.get(id);
      if (!b) { if (loop) this.pending.set(id, loop); return; }  // music asked for before it decoded
      const list = this.playing.get(id) || [];
      // Each sound has so many copies that may overlap; the oldest gives way.
      while (list.length >= (this.copies.get(id) || 1)) { try { list.shift().stop(); } catch (e) {} }
      const s = c.createBufferSource();
      s.buffer = b;
      s.loop = loop;
      s.connect(this.gains[this.music.has(id) ? 'music' : 'effects']);
      s.onended = () => { const i = list.indexOf(s); if (i >= 0) list.splice(i, 1); };
      s.start();
      list.push(s);
      this.playing.set(id, list);
    },
    stop(id) {
      this.pending.delete(id);
      for (const s of this.playing.get(id) || []) { try { s.stop(); } catch (e) {} }
      this.playing.set(id, []);
    },
    // Before a new game loads its sounds under the same numbers.
    reset() {
      for (const id of this.playing.keys()) this.stop(id);
      for (const m of [this.buffers, this.playing, this.copies, this.pending]) m.clear();
      if (this.waiting) this.waiting.length = 0;
      this.music.clear();
      this.pause(false);
    },
  };

  // --- the picture scaled to the window, keeping its proportions -----------------------------
  // The whole picture always inside the page's viewport, black bars around it. Sharp scaling:
  // the largest whole multiple of the picture in the screen's real pixels that fits, pixels
  // kept square; smaller than the picture, the same scale as smooth.
  let sharp = false;
  function fit() {
    const page = document.documentElement;  // the layout viewport, whatever the zoom
    const fits = Math.min(page.clientWidth / 800, page.clientHeight / 600);
    const ratio = window.devicePixelRatio || 1;
    const whole = Math.floor(fits * ratio + 1e-9);
    const scale = sharp && whole >= 1 ? whole / ratio : fits;
    screen.style.imageRendering = sharp ? 'pixelated' : 'auto';
    screen.style.width = (sharp && whole >= 1 ? 800 * scale : Math.floor(800 * scale)) + 'px';
    screen.style.height = (sharp && whole >= 1 ? 600 * scale : Math.floor(600 * scale)) + 'px';
  }
  window.addEventListener('resize', fit);
  if (window.ResizeObserver) new ResizeObserver(fit).observe(document.documentElement);
  fit();

  function fullscreen(on) {
    const stage = document.documentElement;
    if (!on && document.fullscreenElement) document.exitFullscreen().catch(() => {});
    else if (on && !document.fullscreenElement && stage.requestFullscreen) stage.requestFullscreen().catch(() => {});
    screen.focus();
  }
  document.getElementById('fullscreen').addEventListener('click', () => fullscreen(!document.fullscreenElement));
  document.addEventListener('fullscreenchange', () => {
    if (game && !testMode) game._zorble_fullscreen_changed(document.fullscreenElement ? 1 : 0);
  });

  // What the settings screen chose.
  function applySettings(s) {
    const volume = (steps) => (s.muted ? 0 : steps / 10);
    audio.setVolumes({ music: volume(s.music), effects: volume(s.effects) });
    if (s.fullscreen !== !!document.fullscreenElement) fullscreen(s.fullscreen);
    sharp = s.sharp;
    fit();
  }

  // The settings button taps Esc for the game, which opens and closes its settings screen.
  const kTapMs = 100;
  document.getElementById('settings').addEventListener('click', () => {
    screen.focus();
    if (!game || testMode) return;
    hold('button', kSettings, true);
    setTimeout(() => hold('button', kSettings, false), kTapMs);
  });
  // Playing again starts a fresh module on the data.dat already downloaded: nothing of the
  // ended game is kept, as after a reload.
  document.getElementById('again').addEventListener('click', () => {
    document.getElementById('ended').style.display = 'none';
    game = null;
    audio.reset();
    notice.textContent = downloadNotice;
    boot();
    screen.focus();
  });

  // --- replays: one to download, a file to watch -------------------------------------------------
  // The game refuses a larger file anyway; the page reads none.
  const kMostReplayBytes = 16 * 1024 * 1024 + 4096;
  document.getElementById('replay-save').addEventListener('click', () => {
    screen.focus();
    // The replay chosen on the Records page while it shows, else the last match's.
    const size = game ? game._zorble_offered_replay_size() : 0;
    if (size < 0) { say('リプレイが見つかりません / That replay is gone from this page\'s storage.'); return; }
    if (!size) { say('まだリプレイがありません / No match played yet: no replay to download.'); return; }
    const at = game._zorble_offered_replay();
    const nameAt = game._zorble_offered_replay_name();
    let nameEnd = nameAt;
    while (game.HEAPU8[nameEnd]) ++nameEnd;
    // A records file is anyone's: only plain characters reach the file's name.
    const kept = new TextDecoder().decode(game.HEAPU8.subarray(nameAt, nameEnd)).replace(/[^A-Za-z0-9._-]/g, '_');
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([game.HEAPU8.slice(at, at + size)], { type: 'application/octet-stream' }));
    link.download = kept ? 'zorble-' + kept
                         : 'zorble-' + new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15) + '.zrp';
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 60000);
  });
  // The file is anyone's: its size is bounded before it is read, and the game checks it whole.
  async function watch(file) {
    if (testMode) return;
    notice.textContent = downloadNotice;
    if (file.size > kMostReplayBytes) { say('リプレイが大きすぎます / ' + file.name + ' is too large to be a replay.'); return; }
    let bytes;
    try { bytes = new Uint8Array(await file.arrayBuffer()); } catch (e) { say(file.name + ' could not be read.'); return; }
    if (bytes.length > kMostReplayBytes) { say(file.name + ' is too large to be a replay.'); return; }
    if (game) game._zorble_stop();
    game = null;
    audio.reset();
    document.getElementById('ended').style.display = 'none';
    boot(bytes);
    screen.focus();
  }
  const picker = document.getElementById('replay-file');
  document.getElementById('replay-open').addEventListener('click', () => picker.click());
  picker.addEventListener('change', () => { if (picker.files.length) watch(picker.files[0]); picker.value = ''; });
  window.addEventListener('dragover', (e) => { e.preventDefault(); });
  window.addEventListener('drop', (e) => {
    e.preventDefault();
    if (e.dataTransfer && e.dataTransfer.files.length) watch(e.dataTransfer.files[0]);
  });

  // --- online: a room created or joined from the title, through the relay that serves the page ----
  // ?room=CODE joins that room as soon as the title shows.
  const byId = (id) => document.getElementById(id);
  const online = byId('online'), codeField = byId('online-code'), invite = byId('online-invite'), inviteLink = byId('online-link');
  const pageUrl = new URL(location.href);
  let roomAsked = pageUrl.searchParams.get('room');
  if (roomAsked !== null) {
    pageUrl.searchParams.delete('room');  // a reload does not knock on the room again
    history.replaceState(null, '', pageUrl);
  }
  // 1 started, 0 not now, -1 not a room's code.
  function goOnline(host, room) {
    if (!game || testMode) return 0;
    audio.unlock();
    game.zorbleRoom = room;
    const answer = game._zorble_online_start(host ? 1 : 0);
    if (answer < 0) say('部屋のコードは英字6文字です / A room\'s code is six letters.');
    if (answer === 0 && roomAsked === null) say('タイトル画面から始めてください / Online matches start from the title screen.');
    if (answer > 0) {
      const link = new URL(pageUrl);
      link.searchParams.set('room', game.zorbleRoom);
      inviteLink.href = inviteLink.textContent = link.href;
      invite.hidden = !host;
      online.hidden = !host;
      screen.focus();
    }
    return answer;
  }
  byId('online-open').addEventListener('click', () => { online.hidden = !online.hidden; invite.hidden = true; });
  byId('online-create').addEventListener('click', () => goOnline(true));
  online.addEventListener('submit', (e) => { e.preventDefault(); goOnline(false, codeField.value.toUpperCase()); });
  codeField.addEventListener('input', () => { codeField.value = codeField.value.toUpperCase().replace(/[^A-Z]/g, ''); });
  byId('online-copy').addEventListener('click', () => {
    if (navigator.clipboard) navigator.clipboard.writeText(inviteLink.href).catch(() => {});
  });
  // Once a frame: the asked room joined once the title takes it; the invitation put away once
  // the match is under way.
  function followOnline() {
    if (roomAsked !== null && goOnline(false, roomAsked.toUpperCase()) !== 0) roomAsked = null;
    // A game being made afresh (after the last one ended) has no exports yet.
    if (!online.hidden && !invite.hidden && game.asm && game._zorble_online_stage() !== 0) online.hidden = true;
  }

  // --- keys (in the test mode the URL's key script plays instead) --------------------------
  // F1 stands for Esc, which a fullscreen page never sees (the browser leaves fullscreen).
  function key(e, down) {
    if (e.target instanceof HTMLInputElement) return;  // the room's code being typed
    audio.unlock();
    if (e.ctrlKey || e.metaKey) return;
    const code = e.code === 'F1' ? kSettings : BROWSER_KEYS.test(e.code) ? undefined : KEYS[e.code];
    if (code === undefined) return;
    e.preventDefault();  // the game's keys never scroll the page or move the focus
    if (!game || e.repeat || testMode) return;
    // Enter and Space confirm in the menus as Z does (Alt+Enter is the fullscreen's).
    if (code !== kSwing) hold(e.code, code, down);
    if (CONFIRM_KEYS.includes(e.code)) hold(e.code, kSwing, down && !e.altKey);
    if (e.code === 'KeyM' && down) game._zorble_toggle_mute();
  }
  window.addEventListener('keydown', (e) => key(e, true));
  window.addEventListener('keyup', (e) => key(e, false));
  function releaseAll() {
    holders.clear();
    fingers.clear();
    padsHeld.length = 0;
    if (game && !testMode) game._zorble_release_all();
  }
  window.addEventListener('blur', releaseAll);
  screen.addEventListener('pointerdown', () => { audio.unlock(); screen.focus(); if (game && !testMode) game._zorble_pointer(1); });
  window.addEventListener('pointerup', () => { if (game && !testMode) game._zorble_pointer(0); });

  // --- touch: controls over or beside the picture, fired on finger-down -----------------------
  // They show once the page is touched (or on a touch screen from the start). Which ones the
  // game says: the menus' arrows, OK, back and the hidden entry's hold, one player's swing area
  // (the whole screen), or each half of the screen its player's.
  const touch = document.getElementById('touch');
  const fingers = new Map();  // pointer → the codes its finger holds
  const LAYOUTS = ['menus', 'one', 'two'];
  function touched() { document.body.classList.add('touch'); }
  if (window.matchMedia && matchMedia('(pointer: coarse)').matches) touched();
  window.addEventListener('pointerdown', (e) => { if (e.pointerType === 'touch') touched(); }, true);
  touch.addEventListener('pointerdown', (e) => {
    const control = e.target.closest('[data-use]');
    if (!control || fingers.has(e.pointerId)) return;
    e.preventDefault();
    audio.unlock();
    const codes = control.dataset.use.split(' ').map((use) => USE[use]);
    fingers.set(e.pointerId, codes);
    for (const code of codes) hold('finger' + e.pointerId, code, true);
  });
  function lift(e) {
    const codes = fingers.get(e.pointerId);
    if (!codes) return;
    fingers.delete(e.pointerId);
    for (const code of codes) hold('finger' + e.pointerId, code, false);
  }
  window.addEventListener('pointerup', lift);
  window.addEventListener('pointercancel', lift);
  // No long-press menu, no text selection, no pinch or double-tap zoom on the page.
  window.addEventListener('contextmenu', (e) => e.preventDefault());
  document.addEventListener('touchmove', (e) => e.preventDefault(), { passive: false });
  document.addEventListener('gesturestart', (e) => e.preventDefault());

  // --- pads: the Gamepad API's standard mapping, as the desktop's pads -------------------------
  // The first pad is the left-hand swordsman, the second the right-hand one; A, B, X, Y swing
  // and confirm, the d-pad and the left stick move, Back holds the hidden entry, Start is the
  // settings screen, a shoulder speeds a watched replay.
  const kPads = 8, kStickDead = 0.5;
  const padsHeld = [];  // by the pad's index, the codes it holds
  const FACE = [0, 1, 2, 3], SHOULDERS = [4, 5];
  const BUTTONS = [[12, 'up'], [13, 'down'], [14, 'left'], [15, 'right'], [8, 'hidden'], [9, 'settings']];
  function padCodes(pad, slot) {
    const codes = new Set();
    const pressed = (i) => !!(pad.buttons[i] && pad.buttons[i].pressed);
    if (FACE.some(pressed)) {
      codes.add(USE.swing);
      if (slot === 0) codes.add(USE.leftSwing);
      if (slot === 1) codes.add(USE.rightSwing);
    }
    for (const [button, use] of BUTTONS) if (pressed(button)) codes.add(USE[use]);
    const x = Number(pad.axes[0]) || 0, y = Number(pad.axes[1]) || 0;
    if (y < -kStickDead) codes.add(USE.up);
    if (y > kStickDead) codes.add(USE.down);
    if (x < -kStickDead) codes.add(USE.left);
    if (x > kStickDead) codes.add(USE.right);
    if (SHOULDERS.some(pressed)) codes.add(KEYS.KeyF);
    return codes;
  }
  function readPads() {
    let pads = [];
    try { pads = navigator.getGamepads ? navigator.getGamepads() : []; } catch (e) {}
    for (let slot = 0; slot < kPads; ++slot) {
      const pad = pads[slot];
      const now = pad && pad.connected && pad.mapping === 'standard' ? padCodes(pad, slot) : new Set();
      const before = padsHeld[slot] || new Set();
      for (const code of before) if (!now.has(code)) hold('pad' + slot, code, false);
      for (const code of now) if (!before.has(code)) hold('pad' + slot, code, true);
      padsHeld[slot] = now;
    }
  }

  // A tap on an entry of the title menu or the settings screen moves its cursor there by arrow
  // presses, a few frames apart; a tap on the highlighted entry chooses it (on a setting, the
  // next value). The hidden entry stays hidden: it is reached only while its button is held,
  // as with the keys.
  const kMenuTop = 376, kEntryHeight = 75, kMenuLeft = 150, kMenuRight = 650, kSettingsLeft = 40, kSettingsRight = 760;
  let aim = null;  // { entry, presses, wait, cursor: where the cursor is now, -1 when gone }
  const press = (code) => { hold('tap', code, true); hold('tap', code, false); };
  const titleCursor = () => { const menu = game._zorble_title_menu(); return menu < 0 ? -1 : menu % 3; };
  const settingsCursor = () => game._zorble_settings_cursor();
  function tapEntry(entry, cursor, presses) {
    if (entry === cursor()) press(USE.swing);
    else aim = { entry, presses, wait: 0, cursor };
  }
  screen.addEventListener('pointerdown', (e) => {
    if (!game || testMode || e.pointerType !== 'touch') return;
    const box = screen.getBoundingClientRect();
    const x = ((e.clientX - box.left) * 800) / box.width, y = ((e.clientY - box.top) * 600) / box.height;
    if (settingsCursor() >= 0) {
      const row = game._zorble_settings_row_at(Math.floor(y));
      if (row >= 0 && x >= kSettingsLeft && x <= kSettingsRight) tapEntry(row, settingsCursor, 16);
      return;
    }
    const menu = game._zorble_title_menu();
    if (menu < 0 || x < kMenuLeft || x > kMenuRight || y < kMenuTop) return;
    const entry = Math.min(2, Math.floor((y - kMenuTop) / kEntryHeight)), level = Math.floor(menu / 3);
    const hiddenHeld = (holders.get(USE.hidden) || new Set()).size > 0;
    if (entry === menu % 3 || level > 0 || entry !== 1 || hiddenHeld) tapEntry(entry, titleCursor, 3);
  });
  function aimCursor() {
    const at = aim && game ? aim.cursor() : -1;
    if (at < 0 || at === aim.entry) { aim = null; return; }
    if (aim.wait-- > 0) return;
    if (aim.presses-- <= 0) { aim = null; return; }
    press(aim.entry < at ? USE.up : USE.down);
    aim.wait = 3;
  }

  // Once a display frame: the pads read, the touch controls the game's screen wants.
  function watchInput() {
    if (game && !testMode) {
      readPads();
      if (aim) aimCursor();
      followOnline();
      const layout = LAYOUTS[game._zorble_touch_layout()] || 'menus';
      if (touch.dataset.layout !== layout) touch.dataset.layout = layout;
    }
    requestAnimationFrame(watchInput);
  }
  requestAnimationFrame(watchInput);

  // --- data.dat and the game's code with one loading bar, then the module -------------------
  // The bar counts the bytes of both downloads against their sizes.
  const sizes = new Map(), gots = new Map();
  function progress(url, got, total) {
    gots.set(url, got);
    if (total) sizes.set(url, total);
    let all = 0, done = 0;
    for (const [u, size] of sizes) { all += size; done += Math.min(size, gots.get(u) || 0); }
    if (all) bar.firstElementChild.style.width = Math.min(100, (100 * done) / all) + '%';
  }
  // The file's bytes, or null with the reason in failure. onResponse, if given, sees the
  // response before its body is read.
  async function download(url, failure, onResponse) {
    try {
      const response = await fetch(url);
      if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
      if (onResponse) onResponse(response);
      const total = Number(response.headers.get('Content-Length')) || 0;
      const reader = response.body.getReader();
      // Read straight into room for the size the server gave: the bytes are copied once.
      let bytes = new Uint8Array(total), got = 0;
      progress(url, 0, total);
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        if (got + value.length > bytes.length) {  // no size given, or more than it said
          const more = new Uint8Array(Math.max(2 * bytes.length, got + value.length));
          more.set(bytes.subarray(0, got));
          bytes = more;
        }
        bytes.set(value, got);
        got += value.length;
        progress(url, got, total);
      }
      return got === bytes.length ? bytes : bytes.slice(0, got);
    } catch (e) {
      failure.reason = e.message;
      return null;
    }
  }
  let wasm = null;  // the game's code, kept for playing again

  // Kept for playing offline: this build's files in its own store (the large ones as the page
  // downloaded them, the others asked again), then it becomes the build a page without the
  // network starts, and the older builds' stores go. The service worker answers from them.
  async function keepOffline(files) {
    if (!build || !window.caches || !('serviceWorker' in navigator)) return;
    try {
      const store = await caches.open('zorble-' + build);
      for (const [file, bytes, type] of files) {
        if (!bytes) return;
        await store.put(ofBuild(file), new Response(bytes, { headers: { 'Content-Type': type, 'Content-Length': String(bytes.length) } }));
      }
      for (const file of ['page.js', 'zorble.js']) if (!(await store.match(ofBuild(file)))) await store.add(ofBuild(file));
      // The page as the server has it now: kept only while it is still this build's.
      const response = await fetch('./', { cache: 'no-cache' });
      const text = response.ok ? await response.text() : '';
      if (!text.includes('data-build="' + build + '"')) return;
      await store.put('./', new Response(text, { headers: { 'Content-Type': 'text/html; charset=utf-8' } }));
      await (await caches.open('zorble-kept')).put('current', new Response(build));
      for (const name of await caches.keys()) {
        if (/^zorble-[0-9a-f]{16}$/.test(name) && name !== 'zorble-' + build) await caches.delete(name);
      }
      await navigator.serviceWorker.register('sw.js');
    } catch (e) {}  // the page plays all the same, online
  }

  // Each game is a fresh instance of the module (zorble.js makes createZorble), as after a reload;
  // given a replay's bytes, it watches that replay instead.
  function boot(replay) {
    const module = {
      zorbleCanvas: screen,
      locateFile: (file, prefix) => prefix + ofBuild(file),
      wasmBinary: wasm || undefined,
      // The code compiled while data.dat was still coming.
      instantiateWasm: compiled ? (imports, ready) => {
        compiled.then((m) => WebAssembly.instantiate(m, imports)).then((instance) => ready(instance),
          () => say('The game could not start: this browser may be too old for it (it needs WebAssembly SIMD:' +
                    ' Chrome 91, Firefox 89, Safari 16.4 or newer).'));
        return {};
      } : undefined,
      zorbleAudio: audio,
      zorbleWatch: !!replay,
      preRun: [() => {
        // The game only reads it: the file system may keep these very bytes rather than a copy.
        if (data) module.FS.writeFile('/data.dat', data, { canOwn: true });
        if (replay) module.FS.writeFile('/watch.zrp', replay);
      }],
      onRuntimeInitialized() { holders.clear(); fingers.clear(); padsHeld.length = 0; game = module; bar.hidden = true; screen.focus(); },
      onNotice: say,
      onSettings: applySettings,
      // Watching: 0 played to its end (or left), 1 it left its recording, 2 it cannot be played.
      onGameEnded(code) {
        module.zorbleEnded = code;
        if (replay && code === 1) say('リプレイが記録と食い違いました / The replay left its recording.');
        document.getElementById('ended').style.display = 'flex';
      },
      print: (t) => console.log(t),
      printErr: (t) => console.log(t),
    };
    window.Module = module;  // for the tests and the console
    createZorble(module).catch(() => say('The game could not start.'));
  }

  const script = document.createElement('script');
  script.src = ofBuild('zorble.js');
  const loaded = new Promise((resolve) => { script.onload = resolve; });
  script.onerror = () => say('zorble.js could not be loaded.');
  document.body.appendChild(script);
  const dataFailure = {};
  // The game's code compiled: as it arrives where the browser can, else once its bytes are here
  // (also when the server does not call it application/wasm).
  let compiled = null;
  const codeDownload = download(ofBuild('zorble.wasm'), {}, (response) => {
    if (WebAssembly.compileStreaming) compiled = WebAssembly.compileStreaming(response.clone());
  }).then((bytes) => {
    if (!bytes || !WebAssembly.compile) {
      if (compiled) compiled.catch(() => {});
      compiled = null;  // the module downloads its code itself
    } else {
      const fromBytes = () => WebAssembly.compile(bytes);
      compiled = compiled ? compiled.catch(fromBytes) : fromBytes();
    }
    return bytes;
  });
  Promise.all([download(ofBuild('data.dat'), dataFailure), codeDownload, loaded])
    .then(([bytes, code]) => {
      if (!bytes) {
        downloadNotice = 'data.dat could not be downloaded (' + dataFailure.reason + '): the game plays without its pictures and sounds.';
        say(downloadNotice);
      }
      data = bytes;
      wasm = code;  // without it the module downloads its code itself
      boot();
      // Kept once the title runs: copying the large files into the store is slow work.
      const idle = window.requestIdleCallback || ((f) => setTimeout(f, 1000));
      idle(() => keepOffline([['data.dat', data, 'application/octet-stream'], ['zorble.wasm', wasm, 'application/wasm']]),
           { timeout: 3000 });
    });
})();

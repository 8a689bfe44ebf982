// The page around the game: downloads data.dat with a loading bar, starts the module, scales
// the 800×600 picture to the window, passes keys on, plays the sounds through Web Audio.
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
  // Enter and Space confirm in the menus as Z does: Z's code reads down while any of them is.
  const confirmsDown = new Set();

  const testMode = new URLSearchParams(location.search).get('test') === '1';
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
    unlock() { const c = this.context(); if (c && c.state === 'suspended' && !this.paused) c.resume().catch(() => {}); },
    pause(on) {
      this.paused = on;
      const c = this.ctx;
      if (c) (on ? c.suspend() : c.resume()).catch(() => {});
    },
    load(id, bytes, copies, music) {
      const c = this.context();
      this.copies.set(id, copies);
      if (music) this.music.add(id);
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
    game._zorble_key(kSettings, 1);
    setTimeout(() => game._zorble_key(kSettings, 0), kTapMs);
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

  // --- replays: the last match's to download, a file to watch ---------------------------------
  // The game refuses a larger file anyway; the page reads none.
  const kMostReplayBytes = 16 * 1024 * 1024 + 4096;
  document.getElementById('replay-save').addEventListener('click', () => {
    screen.focus();
    const size = game ? game._zorble_last_replay_size() : 0;
    if (!size) { say('まだリプレイがありません / No match played yet: no replay to download.'); return; }
    const at = game._zorble_last_replay();
    const link = document.createElement('a');
    link.href = URL.createObjectURL(new Blob([game.HEAPU8.slice(at, at + size)], { type: 'application/octet-stream' }));
    link.download = 'zorble-' + new Date().toISOString().replace(/[-:]/g, '').replace('T', '-').slice(0, 15) + '.zrp';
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

  // --- keys (in the test mode the URL's key script plays instead) --------------------------
  // F1 stands for Esc, which a fullscreen page never sees (the browser leaves fullscreen).
  function key(e, down) {
    audio.unlock();
    if (e.ctrlKey || e.metaKey) return;
    const code = e.code === 'F1' ? kSettings : BROWSER_KEYS.test(e.code) ? undefined : KEYS[e.code];
    if (code === undefined) return;
    e.preventDefault();  // the game's keys never scroll the page or move the focus
    if (!game || e.repeat || testMode) return;
    game._zorble_key(code, down ? 1 : 0);
    if (CONFIRM_KEYS.includes(e.code)) {
      if (down && !e.altKey) confirmsDown.add(e.code); else confirmsDown.delete(e.code);
      game._zorble_key(kSwing, confirmsDown.size ? 1 : 0);
    }
    if (e.code === 'KeyM' && down) game._zorble_toggle_mute();
  }
  window.addEventListener('keydown', (e) => key(e, true));
  window.addEventListener('keyup', (e) => key(e, false));
  window.addEventListener('blur', () => { confirmsDown.clear(); if (game && !testMode) game._zorble_release_all(); });
  screen.addEventListener('pointerdown', () => { audio.unlock(); screen.focus(); if (game && !testMode) game._zorble_pointer(1); });
  window.addEventListener('pointerup', () => { if (game && !testMode) game._zorble_pointer(0); });

  // --- data.dat with a loading bar, then the module -----------------------------------------
  async function download(url) {
    const fill = bar.firstElementChild;
    try {
      const response = await fetch(url);
      if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
      const total = Number(response.headers.get('Content-Length')) || 0;
      const reader = response.body.getReader();
      const parts = [];
      let got = 0;
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        parts.push(value);
        got += value.length;
        if (total) fill.style.width = Math.min(100, (100 * got) / total) + '%';
      }
      const bytes = new Uint8Array(got);
      let at = 0;
      for (const p of parts) { bytes.set(p, at); at += p.length; }
      return bytes;
    } catch (e) {
      downloadNotice = 'data.dat could not be downloaded (' + e.message + '): the game plays without its pictures and sounds.';
      say(downloadNotice);
      return null;
    }
  }

  // Each game is a fresh instance of the module (zorble.js makes createZorble), as after a reload;
  // given a replay's bytes, it watches that replay instead.
  function boot(replay) {
    const module = {
      zorbleCanvas: screen,
      zorbleAudio: audio,
      zorbleWatch: !!replay,
      preRun: [() => {
        if (data) module.FS.writeFile('/data.dat', data);
        if (replay) module.FS.writeFile('/watch.zrp', replay);
      }],
      onRuntimeInitialized() { game = module; bar.hidden = true; screen.focus(); },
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
  script.src = 'zorble.js';
  const loaded = new Promise((resolve) => { script.onload = resolve; });
  script.onerror = () => say('zorble.js could not be loaded.');
  document.body.appendChild(script);
  Promise.all([download('data.dat'), loaded]).then(([bytes]) => { data = bytes; boot(); });
})();

// The node build of zorble-sim must write byte for byte the trace of the native one, draw
// calls included: the project's key scripts (one also under --sync-test), then random ones with
// other seeds, display rates, clock starts and languages; and a replay made by either played
// by the other.
// node same_trace.js NATIVE_SIM NODE_SIM DATA_DIR SCRIPT...
'use strict';
const { spawnSync } = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [nativeSim, nodeSim, dataDir, ...scripts] = process.argv.slice(2);
const work = fs.mkdtempSync(path.join(os.tmpdir(), 'zorble-web-'));

// A small seeded generator (the scripts must be the same on every run).
function generator(seed) {
  let s = seed >>> 0;
  return () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = Math.imul(s ^ (s >>> 15), 1 | s);
    t = (t + Math.imul(t ^ (t >>> 7), 61 | t)) ^ t;
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

// Taps of the game's keys at random passes: menus get walked, matches started and played.
function randomScript(seed, passes) {
  const rand = generator(seed);
  const keys = ['Z', 'Z', 'Z', 'DOWN', 'UP', 'RSHIFT', 'LSHIFT', 'RSHIFT', 'LSHIFT', 'SPACE', 'P', 'I'];
  const lines = [];
  for (let pass = 1 + Math.floor(rand() * 20); pass < passes; pass += 2 + Math.floor(rand() * 30)) {
    const key = keys[Math.floor(rand() * keys.length)];
    lines.push(`${pass} +${key}`, `${pass + 1 + Math.floor(rand() * 4)} -${key}`);
  }
  return lines.join('\n') + '\n';
}

const cases = scripts.map((s) => ({ name: path.basename(s), script: s, args: ['--passes', '4600'] }));
// Every pass played again from the state of 8 passes before: the trace is still the plain run's.
const twoPlayers = scripts.find((s) => s.endsWith('two-player-to-quit.keys'));
cases.push({ name: 'two-player-to-quit.keys --sync-test 8', script: twoPlayers, args: ['--passes', '4600', '--sync-test', '8'] });
const randoms = [
  { seed: 3, fps: 60, clock: 0 },
  { seed: 77, fps: 144, clock: 4294960000 },  // the clock wraps during the run
  { seed: 2024, fps: 30, clock: 123456 },
  { seed: 4294967295, fps: 120, clock: 1, lang: 'en' },
];
for (const r of randoms) {
  const script = path.join(work, `random-${r.seed}.keys`);
  fs.writeFileSync(script, randomScript(r.seed, 2500));
  cases.push({
    name: `random seed ${r.seed} fps ${r.fps} clock ${r.clock}${r.lang ? ' lang ' + r.lang : ''}`,
    script,
    args: ['--passes', '2500', '--seed', String(r.seed), '--fps', String(r.fps), '--clock-start', String(r.clock),
           ...(r.lang ? ['--lang', r.lang] : [])],
  });
}

function run(command, args, trace) {
  const r = spawnSync(command[0], [...command.slice(1), ...args, '--trace', trace], { encoding: 'utf8' });
  return { status: r.status, stderr: r.stderr, trace: fs.existsSync(trace) ? fs.readFileSync(trace) : null };
}

let failed = 0;
for (const c of cases) {
  const args = ['--data', dataDir, '--script', c.script, '--trace-draws', '--no-pixels', ...c.args];
  const a = run([nativeSim], args, path.join(work, 'native.jsonl'));
  const b = run(['node', nodeSim], args, path.join(work, 'node.jsonl'));
  const lines = a.trace ? a.trace.toString().split('\n').length - 1 : 0;
  const same = a.status === b.status && a.trace && b.trace && a.trace.equals(b.trace);
  console.log(`${same ? 'same' : 'DIFFERENT'}: ${c.name} (${lines} lines, exit ${a.status}/${b.status})`);
  if (!same) {
    failed++;
    if (b.stderr) console.log(b.stderr);
    const x = (a.trace || '').toString().split('\n'), y = (b.trace || '').toString().split('\n');
    const i = x.findIndex((line, k) => line !== y[k]);
    if (i >= 0) console.log(`first difference, line ${i + 1}:\n  native ${x[i].slice(0, 400)}\n  node   ${(y[i] || '').slice(0, 400)}`);
  }
}

// Replays: one recorded by either build plays in the other to the recorded run's trace.
{
  const r = randoms[1];  // 144 frames a second on a wrapping clock
  const recordArgs = ['--data', dataDir, '--script', path.join(work, `random-${r.seed}.keys`), '--trace-draws',
                      '--no-pixels', '--passes', '2500', '--seed', String(r.seed), '--fps', String(r.fps),
                      '--clock-start', String(r.clock)];
  for (const [maker, player] of [[[nativeSim], ['node', nodeSim]], [['node', nodeSim], [nativeSim]]]) {
    const zrp = path.join(work, 'run.zrp');
    const a = run(maker, [...recordArgs, '--record', zrp], path.join(work, 'recorded.jsonl'));
    const b = run(player, ['--data', dataDir, '--replay', zrp, '--trace-draws', '--no-pixels'], path.join(work, 'replayed.jsonl'));
    const same = a.status === 0 && b.status === 0 && a.trace && b.trace && a.trace.equals(b.trace);
    const names = `${maker.length > 1 ? 'node' : 'native'} to ${player.length > 1 ? 'node' : 'native'}`;
    console.log(`${same ? 'same' : 'DIFFERENT'}: a replay from ${names} (exit ${a.status}/${b.status})`);
    if (!same) {
      failed++;
      console.log(a.stderr, b.stderr);
    }
  }
}

// The same pixels: frames painted by both builds' painters, text included, saved as PNG.
{
  const script = scripts.find((s) => s.endsWith('two-player-to-quit.keys'));
  const shots = [60, 400, 900];
  const args = ['--data', dataDir, '--script', script, '--passes', '900', '--shot', shots.join(',')];
  const dirs = ['native', 'node'].map((n) => path.join(work, 'shots-' + n));
  spawnSync(nativeSim, [...args, '--shot-dir', dirs[0]]);
  spawnSync('node', [nodeSim, ...args, '--shot-dir', dirs[1]]);
  for (const pass of shots) {
    const name = `pass-${String(pass).padStart(6, '0')}.png`;
    const [a, b] = dirs.map((d) => path.join(d, name)).map((f) => (fs.existsSync(f) ? fs.readFileSync(f) : null));
    const same = a && b && a.equals(b);
    console.log(`${same ? 'same' : 'DIFFERENT'}: frame of pass ${pass}`);
    if (!same) failed++;
  }
}

// The command line itself: the same refusals and exit codes.
const refusals = [['--fps', '0'], ['--passes', 'x'], ['--script', '/nonexistent/keys'], ['--bogus'], ['--sync-test', '9'],
                  ['--replay', '/nonexistent/run.zrp']];
for (const args of refusals) {
  const a = spawnSync(nativeSim, args), b = spawnSync('node', [nodeSim, ...args]);
  const same = a.status === b.status && a.status === 2;
  console.log(`${same ? 'same' : 'DIFFERENT'}: refusal ${args.join(' ')} (exit ${a.status}/${b.status})`);
  if (!same) failed++;
}
fs.rmSync(work, { recursive: true, force: true });
process.exit(failed ? 1 : 0);

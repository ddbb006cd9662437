// The WebAssembly engine's takeoff job under Node.js.
//
// One file: the milliseconds of one job and what it found.
//   node bench/takeoff_wasm.mjs web/engine/wasm/varnolt-engine.mjs FILE.pdf
//
// Against the native build: the native CLI's whole `takeoff` process beside
// the module's job, each the best of --runs runs (3 by default), and their
// ratios:
// - cold, as the page runs its first job: a fresh Node.js process compiles
//   the module on its main thread (the page compiles it ahead), hands the
//   compiled module to a worker thread, which instantiates it and runs the
//   one job; the job alone is timed, in the worker. Node compiles each
//   function lazily on its first call and optimises it later, so the job
//   pays for compiling as it goes, and runs unoptimised code until each
//   function has run long enough to be optimised;
// - warmed, as the page's first run after its engine warm-up: the same, but
//   a worker has run the example set on the compiled module first (the
//   optimised code belongs to the module, which the job's worker shares);
// - eager: the same with Node's lazy compilation turned off
//   (--no-wasm-lazy-compilation), which compiles every function before the
//   job starts: what is left of cold once compiling is out of the job;
// - warm: in this process, once it has run the file before.
// Times are also given in CPU time (user and system; the module's is its
// process's, compiling threads included), which a loaded machine stretches
// less than wall time.
// Without files it runs the example set and every PDF of the corpus folder.
//   node bench/takeoff_wasm.mjs MODULE --cli build-release/bin/varnolt-cli [--runs N] [--max RATIO] [FILE...]
// With --max it exits non-zero when any file's cold ratio is above RATIO.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { isMainThread, parentPort, Worker, workerData } from 'node:worker_threads';

const root = path.resolve(path.dirname(new URL(import.meta.url).pathname), '..');
const corpus = '/work/shared/corpus/plansets';

function parse(argv) {
  const o = { module: argv[0], cli: null, runs: 3, max: null, files: [] };
  for (let i = 1; i < argv.length; i++) {
    if (argv[i] === '--cli') o.cli = argv[++i];
    else if (argv[i] === '--runs') o.runs = Number(argv[++i]);
    else if (argv[i] === '--max') o.max = Number(argv[++i]);
    else o.files.push(argv[i]);
  }
  if (!o.module || (!o.cli && o.files.length !== 1)) {
    console.error('usage: takeoff_wasm.mjs MODULE FILE.pdf | MODULE --cli CLI [--runs N] [--max RATIO] [FILE...]');
    process.exit(2);
  }
  return o;
}

// An engine of its own, or instantiated from a compiled module.
async function loadEngine(modulePath, compiled = null) {
  const { default: createEngine } = await import(path.resolve(modulePath));
  const engine = await createEngine(
    compiled
      ? {
          instantiateWasm: (imports, receive) => {
            WebAssembly.instantiate(compiled, imports).then((instance) => receive(instance, compiled));
            return {};
          },
        }
      : {},
  );
  const text = (s) => {
    const b = Buffer.from(s + '\0');
    const p = engine._malloc(b.length);
    engine.HEAPU8.set(b, p);
    return p;
  };
  // The overlay embeds the page's fonts and mark, which the page hands to the
  // engine; here they are read from the folder the build writes them to.
  const assets = path.join(root, 'web/public/assets');
  for (const name of fs.readdirSync(assets)) {
    const file = fs.readFileSync(path.join(assets, name));
    const at = engine._malloc(Math.max(file.length, 1));
    engine.HEAPU8.set(file, at);
    engine._varnolt_put_asset(text(`/assets/${name}`), at, file.length, text(''));
  }
  let answer = null;
  engine.onTakeoffMessage = (json) => {
    const m = JSON.parse(json);
    if (m.type === 'done' || m.type === 'error') answer = m;
  };
  // One job; the engine takes over (and frees) the bytes it is given.
  return (file) => {
    const bytes = fs.readFileSync(file);
    const data = engine._malloc(bytes.length);
    engine.HEAPU8.set(bytes, data);
    answer = null;
    const start = process.hrtime.bigint();
    const cpu = process.cpuUsage();
    engine._varnolt_takeoff(data, bytes.length, text(path.basename(file)), text(''));
    const used = process.cpuUsage(cpu);
    const ms = Number(process.hrtime.bigint() - start) / 1e6;
    if (!answer || answer.type !== 'done') throw new Error(`takeoff failed: ${answer ? answer.message : 'no answer'}`);
    return { ms, cpu: (used.user + used.system) / 1000, result: answer.result };
  };
}

// The CPU time comes from /usr/bin/time, which writes it last on stderr.
function nativeRun(cli, file, out) {
  fs.rmSync(out, { recursive: true, force: true });
  const start = process.hrtime.bigint();
  const r = spawnSync('/usr/bin/time', ['-f', '%U %S', cli, 'takeoff', file, '--out', out], {
    stdio: ['ignore', 'ignore', 'pipe'],
  });
  const ms = Number(process.hrtime.bigint() - start) / 1e6;
  if (r.status !== 0) throw new Error(`${cli} takeoff ${file} failed: ${r.stderr}`);
  const [user, system] = String(r.stderr).trim().split('\n').pop().split(' ').map(Number);
  return { ms, cpu: (user + system) * 1000 };
}

const example = path.join(root, 'web/public/example/Bramholt-LotF.pdf');

// A first job in a fresh process, as the page runs it (see the top): 'cold',
// 'warmed' or 'eager'.
function coldRun(modulePath, file, how) {
  const flags = how === 'eager' ? ['--no-wasm-lazy-compilation'] : [];
  const warmup = how === 'warmed' ? [example] : [];
  const script = new URL(import.meta.url).pathname;
  const r = spawnSync(process.execPath, [...flags, script, '--cold', modulePath, ...warmup, file], { encoding: 'utf8' });
  if (r.status !== 0) throw new Error(`cold run of ${file} failed: ${r.stderr}`);
  const [ms, cpu] = r.stdout.split('\t').map(Number);
  return { ms, cpu };
}

// The cold run's two sides: the process compiles the module and hands it to
// a worker thread for each file, which runs the job and answers its times;
// the last file's are printed.
async function coldJob(modulePath, files) {
  const wasm = fs.readFileSync(path.join(path.dirname(path.resolve(modulePath)), 'varnolt-engine.wasm'));
  const compiled = await WebAssembly.compile(wasm);
  let times;
  for (const file of files) {
    const worker = new Worker(new URL(import.meta.url), { workerData: { modulePath, file, compiled } });
    times = await new Promise((resolve, reject) => {
      worker.once('message', resolve);
      worker.once('error', reject);
    });
    await worker.terminate();
  }
  console.log(`${times.ms}\t${times.cpu}`);
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  const m = s.length >> 1;
  return s.length % 2 ? s[m] : (s[m - 1] + s[m]) / 2;
};
const best = (xs) => Math.min(...xs);

// The whole comparison, one row per file.
async function compare(o, takeoff) {
  let files = o.files;
  if (!files.length) {
    files = [example];
    if (fs.existsSync(corpus)) {
      files.push(...fs.readdirSync(corpus).filter((f) => f.endsWith('.pdf')).sort().map((f) => path.join(corpus, f)));
    }
  }
  const out = fs.mkdtempSync(path.join(os.tmpdir(), 'takeoff-wasm-'));
  const ratios = { cold: [], warmed: [], eager: [], warm: [], 'cold cpu': [], 'warmed cpu': [], 'warm cpu': [] };
  const cols = ['native ms', 'cold ms', 'ratio', 'warmed ms', 'ratio', 'eager ms', 'ratio', 'warm ms', 'ratio',
    'native cpu', 'cold cpu', 'ratio', 'warmed cpu', 'ratio', 'warm cpu', 'ratio'];
  const row = (name, values) => console.log(`${name.padEnd(44)} ${values.map((v, i) => String(v).padStart(cols[i].length)).join(' ')}`);
  row('file', cols);
  try {
    for (const file of files) {
      const native = [];
      const colds = [];
      const warmeds = [];
      const eagers = [];
      const warms = [];
      let found = '';
      takeoff(file);
      for (let i = 0; i < o.runs; i++) {
        native.push(nativeRun(o.cli, file, path.join(out, 'run')));
        colds.push(coldRun(o.module, file, 'cold'));
        warmeds.push(coldRun(o.module, file, 'warmed'));
        eagers.push(coldRun(o.module, file, 'eager'));
        const w = takeoff(file);
        warms.push(w);
        found = `${w.result.items.length} items, ${w.result.conflicts.length} conflicts`;
      }
      const [n, c, d, e, w] = [native, colds, warmeds, eagers, warms].map((runs) => best(runs.map((r) => r.ms)));
      const [nc, cc, dc, wc] = [native, colds, warmeds, warms].map((runs) => best(runs.map((r) => r.cpu)));
      const values = [];
      const times = [['cold', c, n], ['warmed', d, n], ['eager', e, n], ['warm', w, n],
        ['cold cpu', cc, nc], ['warmed cpu', dc, nc], ['warm cpu', wc, nc]];
      for (const [name, ms, base] of times) {
        ratios[name].push(ms / base);
        values.push(ms.toFixed(0), (ms / base).toFixed(2));
      }
      row(path.basename(file).slice(0, 44), [n.toFixed(0), ...values.slice(0, 8), nc.toFixed(0), ...values.slice(8)]);
      console.log(`  ${found}`);
    }
  } finally {
    fs.rmSync(out, { recursive: true, force: true });
  }
  const sum = (name) => `${name} median ${median(ratios[name]).toFixed(2)}, worst ${Math.max(...ratios[name]).toFixed(2)}`;
  console.log(`ratios over ${files.length} files: ${Object.keys(ratios).map(sum).join('; ')}`);
  return Math.max(...ratios.cold);
}

if (!isMainThread) {
  const takeoff = await loadEngine(workerData.modulePath, workerData.compiled);
  const { ms, cpu } = takeoff(workerData.file);
  parentPort.postMessage({ ms, cpu });
} else if (process.argv[2] === '--cold') {
  await coldJob(process.argv[3], process.argv.slice(4));
} else {
  const o = parse(process.argv.slice(2));
  const takeoff = await loadEngine(o.module);
  if (!o.cli) {
    const { ms, result } = takeoff(o.files[0]);
    console.log(`${Math.round(ms)}\t${result.items.length} items, ${result.conflicts.length} conflicts`);
  } else {
    const worstCold = await compare(o, takeoff);
    if (o.max !== null && worstCold > o.max) {
      console.error(`takeoff_wasm: the module is more than ${o.max}x the native build`);
      process.exit(1);
    }
  }
}

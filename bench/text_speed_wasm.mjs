// Times the engine module's text extraction under Node.js:
// node text_speed_wasm.mjs MODULE REPETITIONS FILE...
// Prints the best wall time in seconds of extracting every file's text runs.
import { readFileSync } from "node:fs";
import { pathToFileURL } from "node:url";

const [modulePath, reps, ...files] = process.argv.slice(2);
const { default: createEngine } = await import(pathToFileURL(modulePath).href);
const engine = await createEngine();
if (typeof engine._varnolt_text_runs !== "function") {
  console.error(`${modulePath} has no text export (built before engine/wasm/text_exports.cpp?)`);
  process.exit(1);
}
const inputs = files.map((f) => readFileSync(f));

let best = Infinity;
for (let r = 0; r < Number(reps); r++) {
  const t0 = process.hrtime.bigint();
  for (const bytes of inputs) {
    const ptr = engine._malloc(bytes.length);
    engine.HEAPU8.set(bytes, ptr);
    const json = engine.UTF8ToString(engine._varnolt_text_runs(ptr, bytes.length));
    engine._free(ptr);
    JSON.parse(json);
  }
  best = Math.min(best, Number(process.hrtime.bigint() - t0) / 1e9);
}
console.log(best.toFixed(3));

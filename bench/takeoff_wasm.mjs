// Runs the WebAssembly engine's takeoff job on one PDF under Node.js and
// prints the milliseconds and what it found:
//   node bench/takeoff_wasm.mjs web/engine/wasm/varnolt-engine.mjs FILE.pdf
import fs from 'node:fs';
import path from 'node:path';

const { default: createEngine } = await import(path.resolve(process.argv[2]));
const engine = await createEngine();
const bytes = fs.readFileSync(process.argv[3]);
let result = null;
let error = null;
engine.onTakeoffMessage = (json) => {
  const m = JSON.parse(json);
  if (m.type === 'done') result = m.result;
  if (m.type === 'error') error = m.message;
};
const text = (s) => {
  const b = Buffer.from(s + '\0');
  const p = engine._malloc(b.length);
  engine.HEAPU8.set(b, p);
  return p;
};
// The overlay embeds the page's fonts and mark, which the page hands to the
// engine; here they are read from the folder the build writes them to.
const assets = path.resolve(path.dirname(new URL(import.meta.url).pathname), '../web/public/assets');
for (const name of fs.readdirSync(assets)) {
  const file = fs.readFileSync(path.join(assets, name));
  const at = engine._malloc(Math.max(file.length, 1));
  engine.HEAPU8.set(file, at);
  engine._varnolt_put_asset(text(`/assets/${name}`), at, file.length, text(''));
}
const data = engine._malloc(bytes.length);
engine.HEAPU8.set(bytes, data);
const start = Date.now();
engine._varnolt_takeoff(data, bytes.length, text(path.basename(process.argv[3])), text(''));
if (!result) {
  console.error(`takeoff failed: ${error}`);
  process.exit(1);
}
console.log(`${Date.now() - start}\t${result.items.length} items, ${result.conflicts.length} conflicts`);

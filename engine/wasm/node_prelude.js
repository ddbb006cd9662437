// This Emscripten's ES-module output was made for browsers first. Under
// Node.js it reaches for the CommonJS `require` and `__dirname`, and it would
// fetch the .wasm by its file: URL, which Node's fetch cannot read. Give it
// both globals there, point it at the .wasm by path and hide fetch, so that it
// reads the file with fs. Browsers and workers are left as they are.
var require, __dirname, fetch = globalThis.fetch;
if (typeof process == 'object' && typeof process.getBuiltinModule == 'function') {
  require = process.getBuiltinModule('module').createRequire(_scriptDir);
  __dirname = require('path').dirname(require('url').fileURLToPath(_scriptDir));
  fetch = undefined;
  if (!Module['locateFile']) Module['locateFile'] = function(path, dir) { return dir + path; };
}

// The engine's WebAssembly module on the page: fetched and compiled once per
// page, then instantiated from that one compiled module on the main thread
// (the vocabulary, the summary writer) and in every takeoff worker, which is
// handed it with its request. So a run never compiles the module twice, and
// the compiling is done before the first run where the page can start it
// ahead (while the user signs in or picks a file).
import createEngine, { type VarnoltEngine } from '../engine/wasm/varnolt-engine.mjs';

const wasmUrl = new URL('../engine/wasm/varnolt-engine.wasm', import.meta.url);

let compiling: Promise<WebAssembly.Module | null> | undefined;

async function compile(): Promise<WebAssembly.Module> {
  if (wasmUrl.protocol === 'file:') throw new Error('Node.js fetches no file: URL');
  const response = fetch(wasmUrl, { credentials: 'same-origin' });
  if (typeof WebAssembly.compileStreaming === 'function') return WebAssembly.compileStreaming(response);
  const r = await response;
  if (!r.ok) throw new Error(`${wasmUrl.href}: ${r.status}`);
  return WebAssembly.compile(await r.arrayBuffer());
}

// The page's compiled module, started on the first call. Null where the page
// cannot fetch and compile it itself (Node.js's fetch reads no file: URL, a
// web view may refuse the file's type): each engine then loads the module on
// its own, as the module's loader does. A failure is forgotten, so the next
// call tries again.
export function compileEngineModule(): Promise<WebAssembly.Module | null> {
  compiling ??= compile().catch(() => {
    compiling = undefined;
    return null;
  });
  return compiling;
}

// A fresh engine. From the compiled module when there is one: no fetching or
// compiling then, only instantiating. Without one, the module's own loader
// fetches and compiles the .wasm for this engine alone.
export function instantiateEngine(module: WebAssembly.Module | null): Promise<VarnoltEngine> {
  if (!module) return createEngine();
  return new Promise<VarnoltEngine>((resolve, reject) => {
    createEngine({
      instantiateWasm: (imports, receive) => {
        WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module), reject);
        return {};
      },
    }).then(resolve, reject);
  });
}

let loading: Promise<VarnoltEngine> | undefined;

// The main thread's engine, loaded once on first use and shared by everything
// there. A failed load is forgotten, so the next call tries again; the error
// is the module loader's own.
export function loadMainEngine(): Promise<VarnoltEngine> {
  loading ??= compileEngineModule()
    .then(instantiateEngine)
    .catch((e: unknown) => {
      loading = undefined;
      throw e;
    });
  return loading;
}

// Calls fn with a NUL-terminated UTF-8 copy of each text in the engine's heap,
// freed afterwards. Throws when the heap cannot hold them.
export function withHeapStrings<T>(engine: VarnoltEngine, texts: string[], fn: (...ptrs: number[]) => T): T {
  const ptrs: number[] = [];
  try {
    for (const text of texts) {
      const bytes = new TextEncoder().encode(`${text}\0`);
      const ptr = engine._malloc(bytes.length);
      if (!ptr) throw new Error('There is not enough memory to write the deliverables.');
      ptrs.push(ptr);
      engine.HEAPU8.set(bytes, ptr);
    }
    return fn(...ptrs);
  } finally {
    for (const ptr of ptrs) engine._free(ptr);
  }
}

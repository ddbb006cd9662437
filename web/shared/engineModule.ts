// The engine's WebAssembly module on the page's main thread: loaded once on
// first use and shared by everything there (the vocabulary, the summary
// writer). The takeoff worker loads its own copy.
import createEngine, { type VarnoltEngine } from '../engine/wasm/varnolt-engine.mjs';

let loading: Promise<VarnoltEngine> | undefined;

// The main thread's engine. A failed load is forgotten, so the next call tries
// again; the error is the module loader's own.
export function loadMainEngine(): Promise<VarnoltEngine> {
  loading ??= createEngine().catch((e: unknown) => {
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

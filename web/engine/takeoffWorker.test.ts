// The takeoff worker's entry under Node.js: a request that brings the page's
// compiled module is answered by an engine instantiated from that module,
// with the .wasm neither fetched nor compiled again; one without it loads
// its own.
import { readFileSync } from 'node:fs';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';

import { planSetPdf } from '../tests/browser/planSetPdf';
import type { TakeoffReply } from './protocol';

const wasm = readFileSync(new URL('./wasm/varnolt-engine.wasm', import.meta.url));

// The compiling and fetching calls made while spied on, by name.
function countLoading() {
  const calls: string[] = [];
  const instantiated: unknown[] = [];
  const instantiate = WebAssembly.instantiate.bind(WebAssembly);
  vi.spyOn(WebAssembly, 'instantiate').mockImplementation(((source: BufferSource | WebAssembly.Module, imports) => {
    if (source instanceof WebAssembly.Module) instantiated.push(source);
    else calls.push('instantiate bytes');
    return instantiate(source as BufferSource, imports);
  }) as typeof WebAssembly.instantiate);
  for (const name of ['compile', 'compileStreaming', 'instantiateStreaming'] as const) {
    const real = WebAssembly[name].bind(WebAssembly) as (...a: unknown[]) => unknown;
    vi.spyOn(WebAssembly, name).mockImplementation(((...a: unknown[]) => (calls.push(name), real(...a))) as never);
  }
  // The page's fonts come from its public folder; any other fetch is noted.
  vi.stubGlobal('fetch', async (url: unknown) => {
    const path = String(url);
    if (path.startsWith('/assets/')) {
      // Not a Response: Node's own fetch code compiles WebAssembly of its own.
      const bytes = new Uint8Array(readFileSync(new URL(`../public${path}`, import.meta.url)));
      return { ok: true, status: 200, arrayBuffer: async () => bytes.buffer };
    }
    calls.push(`fetch ${path}`);
    throw new Error(`no fetch of ${path}`);
  });
  return { calls, instantiated };
}

// Loads a fresh copy of the worker's entry with a stand-in scope, posts it
// one request and resolves with its final answer.
async function runWorker(request: object): Promise<TakeoffReply> {
  vi.resetModules();
  let listener: ((event: MessageEvent) => void) | undefined;
  const answer = new Promise<TakeoffReply>((resolve) => {
    vi.stubGlobal('self', {
      addEventListener: (_type: string, l: (event: MessageEvent) => void) => (listener = l),
      postMessage: (reply: TakeoffReply) => reply.type !== 'progress' && resolve(reply),
    });
  });
  await import('./takeoffWorker');
  listener!({ data: request } as MessageEvent);
  return answer;
}

describe('the takeoff worker', () => {
  let compiled: WebAssembly.Module;
  beforeAll(async () => {
    compiled = await WebAssembly.compile(wasm);
  });
  afterEach(() => {
    vi.restoreAllMocks();
    vi.unstubAllGlobals();
  });

  const file = () => new File([planSetPdf([{ number: 'C-1', title: 'SITE PLAN' }])], 'Site.pdf');
  it.each<[string, boolean, string[]]>([
    ['instantiates the module it is handed and loads no other', true, []],
    ['loads its own module when handed none', false, ['instantiate bytes']],
  ])(
    '%s',
    async (_what, handed, loading) => {
      const { calls, instantiated } = countLoading();
      const answer = await runWorker(handed ? { file: file(), name: '', module: compiled } : { file: file(), name: '' });
      expect(answer.type).toBe('done');
      if (answer.type === 'done') expect(answer.result.planSet.name).toBe('Site Plan');
      expect(calls).toEqual(loading);
      expect(instantiated).toEqual(handed ? [compiled] : []);
      if (handed) expect(instantiated[0]).toBe(compiled);
    },
    60_000,
  );
});

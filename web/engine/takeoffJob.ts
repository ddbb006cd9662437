// The takeoff worker's message handler: one request in, the engine's progress
// out as it comes, then exactly one `done` or `error`.
import { DELIVERABLE_FONT_PATHS, type DeliverableFonts, loadDeliverableFonts } from '../markup/deliverableFonts';
import type { TakeoffDone, TakeoffReply } from './protocol';
import type { VarnoltEngine } from './wasm/varnolt-engine.mjs';

export type PostReply = (reply: TakeoffReply, transfer: Transferable[]) => void;

// The failure's own text: the error's message, or whatever was thrown as text.
function failureText(e: unknown): string {
  return e instanceof Error ? e.message : String(e);
}

const outOfMemory = 'There is not enough memory to read this plan set.';

// A NUL-terminated UTF-8 copy of text in the engine's heap; 0 when out of memory.
function heapString(engine: VarnoltEngine, text: string): number {
  const bytes = new TextEncoder().encode(`${text}\0`);
  const ptr = engine._malloc(bytes.length);
  if (ptr) engine.HEAPU8.set(bytes, ptr);
  return ptr;
}

// The file's bytes, copied into the engine's heap. The page-side copy is let go
// when this returns, so the job holds no more than the engine's copies.
async function fileIntoHeap(engine: VarnoltEngine, file: Blob): Promise<{ data: number; size: number }> {
  const bytes = new Uint8Array(await file.arrayBuffer());
  const data = engine._malloc(Math.max(bytes.length, 1));
  if (!data) throw new Error(outOfMemory);
  engine.HEAPU8.set(bytes, data);
  return { data, size: bytes.length };
}

// Hands the fonts and mark (or why they could not be had) to the engine,
// which reads them when it writes the overlay.
export function fontsIntoEngine(engine: VarnoltEngine, fonts: { fonts: DeliverableFonts } | { error: string }): void {
  for (const [key, path] of Object.entries(DELIVERABLE_FONT_PATHS) as [keyof DeliverableFonts, string][]) {
    const bytes = 'fonts' in fonts ? fonts.fonts[key] : new Uint8Array();
    const pathPtr = heapString(engine, path);
    const errorPtr = heapString(engine, 'error' in fonts ? fonts.error : '');
    const data = engine._malloc(Math.max(bytes.length, 1));
    try {
      if (!pathPtr || !errorPtr || !data) throw new Error(outOfMemory);
      engine.HEAPU8.set(bytes, data);
      engine._varnolt_put_asset(pathPtr, data, bytes.length, errorPtr);
    } finally {
      for (const ptr of [pathPtr, errorPtr, data]) if (ptr) engine._free(ptr);
    }
  }
}

// Runs the job in the engine on the file bytes at data, which it takes over;
// each message of the job goes to onMessage as it is posted, before this returns.
function runEngineJob(
  engine: VarnoltEngine,
  { data, size }: { data: number; size: number },
  fileName: string,
  name: string,
  onMessage: (json: string, overlay: Uint8Array) => void,
): void {
  const fileNamePtr = heapString(engine, fileName);
  const namePtr = heapString(engine, name);
  try {
    if (!fileNamePtr || !namePtr) {
      engine._free(data);
      throw new Error(outOfMemory);
    }
    engine.onTakeoffMessage = onMessage;
    try {
      engine._varnolt_takeoff(data, size, fileNamePtr, namePtr); // frees data
    } finally {
      delete engine.onTakeoffMessage;
    }
  } finally {
    if (fileNamePtr) engine._free(fileNamePtr);
    if (namePtr) engine._free(namePtr);
  }
}

// The engine for a job: from the compiled module the request brings, or
// loaded by the worker itself when it brings none.
export type LoadEngine = (module: WebAssembly.Module | null) => Promise<VarnoltEngine>;

// The worker's answer to one message event's data. Data without a `file` gets
// no reply at all.
export async function handleTakeoffMessage(
  data: unknown,
  loadEngine: LoadEngine,
  post: PostReply,
  loadFonts: () => Promise<DeliverableFonts> = loadDeliverableFonts,
): Promise<void> {
  if (typeof data !== 'object' || data === null) return;
  const { file, name, module } = data as { file?: unknown; name?: unknown; module?: unknown };
  if (file === undefined || file === null) return;

  let answered = false;
  const reply = (message: TakeoffReply, transfer: Transferable[] = []) => {
    if (answered) return; // nothing follows the final answer
    post(message, transfer);
    if (message.type !== 'progress') answered = true;
  };

  try {
    if (!(file instanceof Blob)) throw new Error('The request holds no file to read.');
    const fileName = file instanceof File ? file.name : '';
    // Fetched while the engine loads; a failure reaches the user when the
    // job gets to writing the overlay, in the job's own order.
    const fonts = loadFonts().then(
      (f) => ({ fonts: f }),
      (e: unknown) => ({ error: failureText(e) }),
    );
    const engine = await loadEngine(module instanceof WebAssembly.Module ? module : null);
    fontsIntoEngine(engine, await fonts);
    const bytes = await fileIntoHeap(engine, file);
    runEngineJob(engine, bytes, fileName, typeof name === 'string' ? name : '', (json, overlay) => {
      const message = JSON.parse(json) as { type?: unknown };
      if (message.type === 'progress') {
        reply(message as TakeoffReply);
      } else if (message.type === 'done') {
        const done = message as Omit<TakeoffDone, 'overlay'>;
        reply(
          {
            type: 'done',
            result: done.result,
            overlay,
            discrepancies: done.discrepancies,
            site: siteWithFloatGrid(done.site),
            indexCount: done.indexCount,
          },
          [overlay.buffer],
        );
      } else if (message.type === 'error') {
        reply(message as TakeoffReply);
      } else {
        throw new Error(`The engine sent a message of unknown type: ${json.slice(0, 80)}`);
      }
    });
    if (!answered) throw new Error('The engine stopped without an answer.');
  } catch (e) {
    reply({ type: 'error', message: failureText(e) });
  }
}

// The height grid travels as 32-bit floats, as every version stores it.
function siteWithFloatGrid(site: TakeoffDone['site']): TakeoffDone['site'] {
  const grid = site?.grid as { z: ArrayLike<number> } | undefined;
  if (grid && Array.isArray(grid.z)) grid.z = Float32Array.from(grid.z);
  return site ?? null;
}

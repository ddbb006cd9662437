// Test page: starts the takeoff worker as the run does, posts what the test
// asks for and records every reply in a form that survives the trip back.
import type { TakeoffReply } from '../../../engine/protocol';
import { compileEngineModule } from '../../../shared/engineModule';

// compiled: with the page's compiled engine module, as a run posts it.
export type PostSpec =
  | { kind: 'request'; fileName: string; bytes: number[]; name: string; compiled?: boolean }
  | { kind: 'fetch'; fileName: string; url: string; name: string; compiled?: boolean } // a file the server holds
  | { kind: 'data'; data: unknown };

export type Recorded =
  | { type: 'progress'; keys: string[]; json: string }
  | {
      type: 'done';
      keys: string[];
      result: unknown;
      overlay: { isUint8Array: boolean; byteLength: number; sha256: string; head: string };
      discrepancies: unknown;
      site: unknown;
      indexCount: unknown;
    }
  | { type: 'error'; keys: string[]; message: unknown }
  | { type: 'other'; json: string }
  | { type: 'worker-error'; message: string };

async function sha256(bytes: Uint8Array<ArrayBuffer>): Promise<string> {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

async function record(data: unknown): Promise<Recorded> {
  const reply = data as TakeoffReply;
  const keys = typeof data === 'object' && data !== null ? Object.keys(data) : [];
  switch (reply?.type) {
    case 'progress':
      return { type: 'progress', keys, json: JSON.stringify(reply) };
    case 'done':
      return {
        type: 'done',
        keys,
        result: reply.result,
        overlay: {
          isUint8Array: reply.overlay instanceof Uint8Array,
          byteLength: reply.overlay.byteLength,
          sha256: await sha256(reply.overlay as Uint8Array<ArrayBuffer>),
          head: String.fromCharCode(...reply.overlay.subarray(0, 5)),
        },
        discrepancies: reply.discrepancies,
        site: reply.site,
        indexCount: reply.indexCount,
      };
    case 'error':
      return { type: 'error', keys, message: reply.message };
    default:
      return { type: 'other', json: JSON.stringify(data) ?? String(data) };
  }
}

// Posts each spec to a new worker and gathers the replies until a final answer
// (or, when none is expected, nothing) has been followed by settleMs of quiet.
async function runWorker(posts: PostSpec[], settleMs: number): Promise<Recorded[]> {
  const worker = new Worker(new URL('../../../engine/takeoffWorker.ts', import.meta.url), { type: 'module' });
  const expectAnswer = posts.some((p) => p.kind !== 'data');
  const wantsModule = posts.some((p) => p.kind !== 'data' && p.compiled);
  const module = wantsModule ? await compileEngineModule() : null;
  if (wantsModule && !module) throw new Error('the page compiled no engine module');
  const files = await Promise.all(
    posts.map(async (p) => (p.kind === 'fetch' ? new File([await (await fetch(p.url)).arrayBuffer()], p.fileName) : undefined)),
  );
  return new Promise((resolve) => {
    let settle: ReturnType<typeof setTimeout> | undefined;
    const recorded: Promise<Recorded>[] = [];
    const finish = () => {
      worker.terminate();
      void Promise.all(recorded).then(resolve);
    };
    const quietThenFinish = () => {
      clearTimeout(settle);
      settle = setTimeout(finish, settleMs);
    };
    worker.onmessage = (event) => {
      const type = (event.data as { type?: unknown } | null)?.type;
      recorded.push(record(event.data));
      if (type === 'done' || type === 'error' || settle) quietThenFinish();
    };
    worker.onerror = (event) => {
      recorded.push(Promise.resolve({ type: 'worker-error', message: event.message }));
      quietThenFinish();
    };
    posts.forEach((p, i) => {
      if (p.kind === 'request') {
        const file = new File([new Uint8Array(p.bytes)], p.fileName);
        worker.postMessage(p.compiled ? { file, name: p.name, module } : { file, name: p.name });
      } else if (p.kind === 'fetch') {
        worker.postMessage(p.compiled ? { file: files[i], name: p.name, module } : { file: files[i], name: p.name });
      } else {
        worker.postMessage(p.data);
      }
    });
    if (!expectAnswer) quietThenFinish();
  });
}

declare global {
  interface Window {
    runWorker: typeof runWorker;
  }
}
window.runWorker = runWorker;

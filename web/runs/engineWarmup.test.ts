// The engine warm-up with stand-in workers: what it posts, when its worker
// ends, and what a run's start does to it.
import { afterEach, describe, expect, it } from 'vitest';

import { engineWarmupMeetsRun, resetEngineWarmup, warmUpEngine, type WarmupTools } from './engineWarmup';
import { FakeWorker } from './testing/fakeWorker';

// The smallest valid module: the header alone.
const compiled = new WebAssembly.Module(new Uint8Array([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
const example = new File(['%PDF-1.7 example'], 'Bramholt-LotF.pdf');

function tools(overrides: Partial<WarmupTools> = {}) {
  const workers: FakeWorker[] = [];
  const t: WarmupTools = {
    startWorker: () => {
      const w = new FakeWorker();
      workers.push(w);
      return w as unknown as Worker;
    },
    engineModule: async () => compiled,
    planSet: async () => example,
    ...overrides,
  };
  return { t, workers };
}

afterEach(resetEngineWarmup);

describe('the engine warm-up', () => {
  it.each<[string, (w: FakeWorker) => void]>([
    ['answers', (w) => w.onmessage?.({ data: { type: 'done' } } as MessageEvent)],
    ['answers an error', (w) => w.onmessage?.({ data: { type: 'error', message: 'x' } } as MessageEvent)],
    ['fails', (w) => w.onerror?.({ message: 'broke', preventDefault() {} } as ErrorEvent)],
  ])('runs the example once with the compiled module and ends its worker when it %s', async (_what, end) => {
    const { t, workers } = tools();
    await warmUpEngine(t);
    expect(workers).toHaveLength(1);
    const [w] = workers;
    expect(w.requests).toHaveLength(1);
    expect(w.requests[0].file).toBe(example);
    expect(w.requests[0].module).toBe(compiled);
    expect(w.requests[0].name).toBe('');
    w.onmessage?.({ data: { type: 'progress', phase: 'read', message: 'Reading' } } as MessageEvent);
    expect(w.terminated).toBe(false);
    end(w);
    expect(w.terminated).toBe(true);
    // Once per page.
    await warmUpEngine(t);
    expect(workers).toHaveLength(1);
  });

  it.each<[number, boolean]>([
    [1, true],
    [2, true],
    [3, false],
    [8, false],
  ])('meets a run on %i cores: its worker ended %s', async (cores, ended) => {
    const { t, workers } = tools();
    await warmUpEngine(t);
    engineWarmupMeetsRun(cores);
    expect(workers[0].terminated).toBe(ended);
  });

  it.each([1, 8])('never starts once a run has begun before its worker, on %i cores', async (cores) => {
    let give: (m: WebAssembly.Module) => void = () => {};
    const slow = tools({ engineModule: () => new Promise((resolve) => (give = resolve)) });
    const warming = warmUpEngine(slow.t);
    engineWarmupMeetsRun(cores);
    give(compiled);
    await warming;
    expect(slow.workers).toEqual([]);
    const again = tools(); // nor later in the page
    await warmUpEngine(again.t);
    expect(again.workers).toEqual([]);
  });

  it.each<[string, Partial<WarmupTools>]>([
    ['there is no compiled module', { engineModule: async () => null }],
    ['there is no plan set', { planSet: async () => null }],
    ['the plan set cannot be had', { planSet: () => Promise.reject(new Error('offline')) }],
    [
      'no worker can start',
      {
        startWorker: () => {
          throw new Error('no workers here');
        },
      },
    ],
  ])('starts no worker and does not throw when %s', async (_what, overrides) => {
    const { t, workers } = tools(overrides);
    await expect(warmUpEngine(t)).resolves.toBeUndefined();
    expect(workers).toEqual([]);
  });
});

import { IDBFactory, IDBObjectStore as FakeObjectStore } from 'fake-indexeddb';
import 'fake-indexeddb/auto';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { TakeoffRequest } from '../engine/protocol';
import type { DeliverableName } from '../shared/vocabulary';
import { nextVersion, progressStage, runPlanSet, UNREADABLE, type RunStage, type RunTools } from './planSetRun';
import { fileKey, getFile, listPlanSets, sha256Hex, type PlanSet } from './planSetStore';
import { FakeWorker, type WorkerScript } from './testing/fakeWorker';
import { fixtureResult } from './testing/fixtureResult';

const ORDER: DeliverableName[] = ['Overlay.pdf', 'Schedule.xlsx', 'Discrepancies.md', 'Summary.pdf', 'Walkthrough.mp4'];
const bytesOf = (text: string) => new TextEncoder().encode(text);

type Script = WorkerScript;

const answer: Script = (w) => {
  w.send('not an object');
  w.send({ type: 'chatter', message: 'ignored' });
  w.send({ type: 'progress', phase: 'open', message: 'Opening' });
  w.send({ type: 'progress', phase: 'read', page: 3, pages: 14, message: 'Reading sheet 3 of 14' });
  w.send({ type: 'progress', phase: 'overlay', page: 2, pages: 0, message: 'Marking up' });
  w.send({
    type: 'done',
    result: fixtureResult(),
    overlay: bytesOf('%PDF-overlay'),
    discrepancies: '# Discrepancies\n',
    site: null,
    indexCount: 1,
  });
};

interface Harness {
  tools: RunTools;
  workers: FakeWorker[];
  stages: RunStage[];
  folders: { name: string; n: number; files: string[] }[];
}

function harness(script: Script = answer, overrides: Partial<RunTools> = {}): Harness {
  const h: Harness = { workers: [], stages: [], folders: [], tools: undefined as unknown as RunTools };
  let clock = 1000;
  h.tools = {
    startWorker: () => {
      const w = new FakeWorker(script);
      h.workers.push(w);
      return w as unknown as Worker;
    },
    engineModule: async () => null,
    deliverables: async () => ORDER,
    writeSchedule: async () => bytesOf('PK-schedule'),
    recordWalkthrough: async (_o, _r, _i, progress) => {
      progress(0, 0, 'Starting');
      progress(30, 120, 'Recording the walkthrough — 25%');
      return bytesOf('mp4-video');
    },
    loadFonts: async () => ({
      sans: bytesOf('a'),
      sansBold: bytesOf('b'),
      serif: bytesOf('c'),
      serifMedium: bytesOf('d'),
      markPng: bytesOf('e'),
    }),
    writeSummary: async (_r, _f, elapsed) => bytesOf(`%PDF-summary ${elapsed}`),
    writeDeliverables: async (name, n, files) => {
      h.folders.push({ name, n, files: files.map((f) => f.name) });
      return null;
    },
    now: () => (clock += 250),
    ...overrides,
  };
  return h;
}

const newSet = (overrides: Partial<PlanSet> = {}): PlanSet => ({
  id: 'set-1',
  accountId: 'acct-1',
  name: 'Bramholt-LotF.pdf',
  fileName: 'Bramholt-LotF.pdf',
  bytes: 42,
  createdAt: '2026-12-16T00:00:00.000Z',
  versions: [],
  ...overrides,
});
const file = new File([bytesOf('%PDF-1.7 plan set')], 'Bramholt-LotF.pdf', { type: 'application/pdf' });

beforeEach(() => {
  globalThis.indexedDB = new IDBFactory();
});

describe('a run', () => {
  it('turns worker progress into stages and stores version 1 with five checksummed files', async () => {
    const h = harness();
    const set = newSet();
    const outcome = await runPlanSet(file, set, (s) => h.stages.push(s), h.tools);

    expect(h.workers).toHaveLength(1);
    expect(h.workers[0].terminated).toBe(true);
    // The set's name equals its file name, so the engine names the set.
    expect(h.workers[0].requests).toEqual([{ file, name: '' }]);
    expect(h.stages).toEqual([
      { step: 'read', message: 'Opening' },
      { step: 'read', message: 'Reading sheet 3 of 14', page: 3, pages: 14, fraction: 3 / 14 },
      { step: 'markup', message: 'Marking up', page: 2, pages: 0 },
      { step: 'markup', message: 'Writing the schedule' },
      { step: 'video', message: 'Framing the walkthrough', fraction: 0 },
      { step: 'video', message: 'Starting', fraction: 0 },
      { step: 'video', message: 'Recording the walkthrough — 25%', fraction: 0.25 },
      { step: 'deliver', message: expect.any(String) },
      { step: 'done', message: expect.any(String) },
    ]);

    const [stored] = await listPlanSets('acct-1');
    expect(stored).toEqual(outcome.set);
    expect(stored.name).toBe('Bramholt Lot F');
    expect(set.name).toBe('Bramholt-LotF.pdf'); // the caller's record is left alone
    const v = stored.versions[0];
    expect(v).toMatchObject({ n: 1, folder: null, site: null, delivered: true, indexCount: 1, result: fixtureResult() });
    // The elapsed time covers the takeoff, the workbook and the video: three clock reads apart.
    expect(v.elapsedMs).toBe(250);
    expect(v.files.map((f) => f.name)).toEqual(ORDER);
    for (const f of v.files) {
      const bytes = await getFile(fileKey('set-1', 1, f.name));
      expect(bytes).not.toBeNull();
      expect(f.bytes).toBe(bytes!.length);
      expect(f.sha256).toBe(await sha256Hex(bytes!));
    }
    expect(new TextDecoder().decode((await getFile('set-1/v1/Discrepancies.md'))!)).toBe('# Discrepancies\n');
    expect(h.folders).toEqual([{ name: 'Bramholt Lot F', n: 1, files: ORDER }]);
  });

  it('numbers after the last version, sends a chosen name, and keeps the earlier versions', async () => {
    const first = await runPlanSet(file, newSet(), () => {}, harness().tools);
    const h = harness();
    const second = await runPlanSet(file, first.set, () => {}, h.tools);
    expect(h.workers[0].requests[0].name).toBe('Bramholt Lot F');
    expect(second.set.versions.map((x) => x.n)).toEqual([1, 2]);
    const [stored] = await listPlanSets('acct-1');
    expect(stored.versions[0]).toEqual(first.version);
    expect(await getFile('set-1/v1/Overlay.pdf')).toEqual(bytesOf('%PDF-overlay'));
    expect(await getFile('set-1/v2/Overlay.pdf')).toEqual(bytesOf('%PDF-overlay'));

    const withGap = newSet({ versions: [first.version, { ...first.version, n: 3 }] });
    expect([nextVersion(newSet()), nextVersion(withGap)]).toEqual([1, 4]);
  });

  it('records the desktop folder, and goes on without one when the folder write fails', async () => {
    const desktop = harness(answer, { writeDeliverables: async (name, n) => `/home/u/Documents/Varnolt/${name}/v${n}` });
    const ok = await runPlanSet(file, newSet({ id: 'd1' }), () => {}, desktop.tools);
    expect(ok.version.folder).toBe('/home/u/Documents/Varnolt/Bramholt Lot F/v1');

    const broken = harness(answer, { writeDeliverables: () => Promise.reject(new Error('disk full')) });
    const still = await runPlanSet(file, newSet({ id: 'd2' }), () => {}, broken.tools);
    expect(still.version.folder).toBeNull();
    expect((await listPlanSets('acct-1')).map((s) => s.id).sort()).toEqual(['d1', 'd2']);

    // A later version is written beside the set's latest version that has a
    // folder (here v1: v2's write failed), not wherever its name leads.
    const beside: (string | null)[] = [];
    const again = harness(answer, {
      writeDeliverables: async (_name, n, _files, earlier) => (beside.push(earlier), n === 2 ? null : `/twin/v${n}`),
    });
    let set = newSet({ id: 'd3' });
    for (let i = 0; i < 3; i++) set = (await runPlanSet(file, set, () => {}, again.tools)).set;
    expect(beside).toEqual([null, '/twin/v1', '/twin/v1']);
    expect(set.versions.map((v) => v.folder)).toEqual(['/twin/v1', null, '/twin/v3']);
  });

  // The smallest valid module: the header alone.
  const compiled = new WebAssembly.Module(new Uint8Array([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0]));
  it.each<[string, RunTools['engineModule'], boolean, (TakeoffRequest & { module?: unknown })[]]>([
    ['the page has a compiled module', async () => compiled, false, [{ file, name: '', module: compiled }]],
    ['the worker cannot take the module', async () => compiled, true, [{ file, name: '' }]],
    ['the page has none', async () => null, false, [{ file, name: '' }]],
    ['the module code fails to load', () => Promise.reject(new Error('chunk failed')), false, [{ file, name: '' }]],
  ])('runs to the end when %s, the worker handed what it can take', async (_what, engineModule, refuses, requests) => {
    const h = harness(answer, { engineModule });
    if (refuses) {
      h.tools.startWorker = () => {
        const w = new FakeWorker(answer);
        const post = w.postMessage.bind(w);
        w.postMessage = (request) => {
          if (request.module) throw new DOMException('A module cannot be cloned here.', 'DataCloneError');
          post(request);
        };
        h.workers.push(w);
        return w as unknown as Worker;
      };
    }
    const outcome = await runPlanSet(file, newSet(), () => {}, h.tools);
    expect(outcome.version.n).toBe(1);
    expect(h.workers).toHaveLength(1);
    expect(h.workers[0].requests).toEqual(requests);
  });

  const empty = async () => new Uint8Array();
  it.each<[string, Script, Partial<RunTools>, string]>([
    [
      'the worker answers an error',
      (w) => w.send({ type: 'error', message: 'This file is not a PDF.' }),
      {},
      'This file is not a PDF.',
    ],
    ['the worker fails with a message', (w) => w.fail('Script failed to load'), {}, 'Script failed to load'],
    ['the worker fails without one', (w) => w.fail(''), {}, UNREADABLE],
    ['a reply cannot be read', (w) => w.onmessageerror?.({} as MessageEvent), {}, UNREADABLE],
    ['the workbook writer fails', answer, { writeSchedule: () => Promise.reject(new Error('Workbook broke')) }, 'Workbook broke'],
    [
      'the fonts cannot be fetched',
      answer,
      { loadFonts: () => Promise.reject(new Error('Could not load Geist')) },
      'Could not load Geist',
    ],
    ['the video is empty', answer, { recordWalkthrough: empty }, 'Could not produce Walkthrough.mp4.'],
    [
      'two files are empty',
      answer,
      { recordWalkthrough: empty, writeSummary: empty },
      'Could not produce Summary.pdf, Walkthrough.mp4.',
    ],
  ])('fails when %s, ends its worker and stores nothing', async (_what, script, overrides, message) => {
    const h = harness(script, overrides);
    await expect(runPlanSet(file, newSet(), () => {}, h.tools)).rejects.toThrow(message);
    expect(h.workers.every((w) => w.terminated)).toBe(true);
    expect(await listPlanSets('acct-1')).toEqual([]);
    expect(await getFile('set-1/v1/Overlay.pdf')).toBeNull();
  });

  it('leaves no plan set pointing at missing files when storing aborts half-way', async () => {
    const put = FakeObjectStore.prototype.put;
    const spy = vi.spyOn(FakeObjectStore.prototype, 'put').mockImplementation(function (this: IDBObjectStore, ...args) {
      const request = put.apply(this, args as Parameters<typeof put>);
      // The quota runs out as the third file commits.
      if (args[1] === 'set-1/v1/Discrepancies.md') request.addEventListener('success', () => this.transaction.abort());
      return request;
    });
    const h = harness();
    try {
      await expect(runPlanSet(file, newSet(), () => {}, h.tools)).rejects.toThrow();
    } finally {
      spy.mockRestore();
    }
    expect(await listPlanSets('acct-1')).toEqual([]);
    expect(await getFile('set-1/v1/Discrepancies.md')).toBeNull();
    expect(h.folders).toEqual([]);
  });
});

describe('progressStage', () => {
  it.each([
    [
      { phase: 'items', message: 'm' },
      { step: 'read', message: 'm' },
    ],
    [
      { phase: 'overlay', page: 4, pages: 8, message: 'm' },
      { step: 'markup', message: 'm', page: 4, pages: 8, fraction: 0.5 },
    ],
    [
      { phase: 'read', pages: 8, message: 'm' },
      { step: 'read', message: 'm', pages: 8 },
    ],
  ] as const)('maps %o', (progress, stage) => {
    expect(progressStage({ type: 'progress', ...progress })).toEqual(stage);
  });
});

import { IDBFactory, IDBObjectStore as FakeObjectStore } from 'fake-indexeddb';
import 'fake-indexeddb/auto';
import { openDB } from 'idb';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import {
  exportFileName,
  exportRecords,
  findPlanSetBySource,
  fileKey,
  getFile,
  listPlanSets,
  openStore,
  putFile,
  putPlanSet,
  sha256Hex,
  type PlanSet,
} from './planSetStore';
import { fixtureResult } from './testing/fixtureResult';

export function planSet(overrides: Partial<PlanSet> = {}): PlanSet {
  return {
    id: 'set-a',
    accountId: 'acct-1',
    name: 'Plans.pdf',
    fileName: 'Plans.pdf',
    bytes: 1000,
    createdAt: '2026-12-01T10:00:00.000Z',
    versions: [],
    ...overrides,
  };
}

beforeEach(() => {
  globalThis.indexedDB = new IDBFactory();
});

describe('the local store', () => {
  it('makes both stores and the account index on first open', async () => {
    const db = await openStore();
    expect([...db.objectStoreNames].sort()).toEqual(['files', 'sets']);
    const tx = db.transaction('sets');
    expect(tx.store.keyPath).toBe('id');
    expect(tx.store.index('account').keyPath).toBe('accountId');
    expect(tx.store.index('account').unique).toBe(false);
    db.close();
  });

  it('stores files as typeless blobs under "<id>/v<n>/<name>" and reads them back; a missing key is null', async () => {
    const key = fileKey('set-a', 3, 'Overlay.pdf');
    expect(key).toBe('set-a/v3/Overlay.pdf');
    const bytes = new Uint8Array([0, 1, 2, 250, 255]);
    await expect(putFile(key, bytes)).resolves.toBe(key);
    expect(await getFile(key)).toEqual(bytes);
    expect(await getFile('set-a/v4/Overlay.pdf')).toBeNull();

    const db = await openDB('varnolt', 1);
    const blob = (await db.get('files', key)) as Blob;
    db.close();
    expect(blob).toBeInstanceOf(Blob);
    expect(blob.type).toBe('');
  });

  it("lists an account's sets newest first, equal times by ascending id, never another account's", async () => {
    await putPlanSet(planSet({ id: 'c', createdAt: '2026-12-01T10:00:00.000Z' }));
    await putPlanSet(planSet({ id: 'b', createdAt: '2026-12-02T10:00:00.000Z' }));
    await putPlanSet(planSet({ id: 'a', createdAt: '2026-12-01T10:00:00.000Z' }));
    await putPlanSet(planSet({ id: 'x', accountId: 'acct-2', createdAt: '2026-12-03T10:00:00.000Z' }));
    expect((await listPlanSets('acct-1')).map((s) => s.id)).toEqual(['b', 'a', 'c']);
    expect(await listPlanSets('nobody')).toEqual([]);
    // A put of the same id replaces the record.
    await putPlanSet(planSet({ id: 'a', name: 'Renamed', createdAt: '2026-12-01T10:00:00.000Z' }));
    expect((await listPlanSets('acct-1')).find((s) => s.id === 'a')?.name).toBe('Renamed');
  });

  it.each([
    ['the newest set of those bytes', 'acct-1', 'sha-x', 'x-new'],
    ['no set of other bytes', 'acct-1', 'sha-y', null],
    ["never another account's", 'acct-2', 'sha-x', null],
  ])('finds by fingerprint %s', async (_what, account, source, found) => {
    await putPlanSet(planSet({ id: 'x-old', source: 'sha-x', createdAt: '2026-12-01T10:00:00.000Z' }));
    await putPlanSet(planSet({ id: 'x-new', source: 'sha-x', createdAt: '2026-12-02T10:00:00.000Z' }));
    await putPlanSet(planSet({ id: 'plain', createdAt: '2026-12-03T10:00:00.000Z' })); // stored without one
    await putPlanSet(planSet({ id: 'other', accountId: 'acct-3', source: 'sha-y' }));
    expect((await findPlanSetBySource(account, source))?.id ?? null).toBe(found);
  });

  it('answers a write only once its transaction commits: an abort after the request succeeded rejects', async () => {
    const put = FakeObjectStore.prototype.put;
    const spy = vi.spyOn(FakeObjectStore.prototype, 'put').mockImplementation(function (this: IDBObjectStore, ...args) {
      const request = put.apply(this, args as Parameters<typeof put>);
      request.addEventListener('success', () => this.transaction.abort());
      return request;
    });
    try {
      await expect(putFile('k/v1/Overlay.pdf', new Uint8Array([1]))).rejects.toThrow();
      await expect(putPlanSet(planSet())).rejects.toThrow();
    } finally {
      spy.mockRestore();
    }
    expect(await getFile('k/v1/Overlay.pdf')).toBeNull();
    expect(await listPlanSets('acct-1')).toEqual([]);
  });

  it('makes way for a newer version of the database instead of blocking it', async () => {
    // Still open here: the upgrade below can only go ahead once it has closed itself.
    await openStore();
    let blocked = false;
    const newer = await openDB('varnolt', 2, { blocked: () => (blocked = true) });
    expect(newer.version).toBe(2);
    expect(blocked).toBe(false);
    newer.close();
  });
});

describe('sha256Hex', () => {
  it.each([
    [new Uint8Array([]), 'e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855'],
    [new TextEncoder().encode('abc'), 'ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad'],
  ])('digests %s as 64 lower-case hex digits', async (bytes, hex) => {
    expect(await sha256Hex(bytes)).toBe(hex);
  });

  it('keeps leading zeros of small bytes', async () => {
    // SHA-256 of the single byte 0x0a starts with 0x01.
    const hex = await sha256Hex(new Uint8Array([10]));
    expect(hex).toMatch(/^[0-9a-f]{64}$/);
    expect(hex.startsWith('01')).toBe(true);
  });
});

describe('the records export', () => {
  afterEach(() => vi.useRealTimers());

  it('exports sets newest first with their versions in stored order, and nothing of the site model', async () => {
    const result = fixtureResult();
    const version = (n: number) => ({
      n,
      createdAt: `2026-12-0${n}T00:00:00.000Z`,
      elapsedMs: 10,
      result,
      files: [{ name: 'Overlay.pdf' as const, bytes: 5, sha256: 'ab'.repeat(32) }],
      folder: null,
      site: null,
      delivered: true,
    });
    await putPlanSet(planSet({ id: 'old', createdAt: '2026-11-01T00:00:00.000Z', versions: [version(3), version(1)] }));
    await putPlanSet(planSet({ id: 'new', createdAt: '2026-12-01T00:00:00.000Z' }));
    const when = new Date('2026-12-31T23:30:00.000Z');
    const doc = await exportRecords('acct-1', when);
    expect(Object.keys(doc)).toEqual(['exported_at', 'account_id', 'plan_sets']);
    expect(doc.exported_at).toBe('2026-12-31T23:30:00.000Z');
    expect(doc.plan_sets.map((s) => s.id)).toEqual(['new', 'old']);
    const old = doc.plan_sets[1];
    expect(old.versions.map((v) => v.version)).toEqual([3, 1]);
    expect(Object.keys(old.versions[0])).toEqual(['version', 'created_at', 'delivered', 'files', 'sheets', 'items', 'conflicts']);
    expect(old.versions[0].sheets).toBe(result.sheets.length);
    expect(old.versions[0].items).toEqual(result.items);
    expect((await exportRecords('nobody', when)).plan_sets).toEqual([]);
    expect(exportFileName(when)).toBe('Varnolt export 2026-12-31.json');
  });
});

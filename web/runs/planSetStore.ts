// The page's local store: plan-set records and their deliverables in the
// origin's IndexedDB database "varnolt".
//
// Every operation opens the database anew and closes it when done, so an
// upgrade from another tab is never blocked for long; a connection that is
// asked to make way for a newer version closes itself at once. A write is
// answered only once its transaction has committed: a request that succeeded
// can still be undone by a later abort (a full disk, a quota), and a caller
// that went on at the request's success would record what was never stored.
// Nothing is ever deleted, and a file key is written once.
import { openDB, type DBSchema, type IDBPDatabase } from 'idb';
import type { TakeoffResult } from '../engine/records';
import type { SiteModel } from '../engine/siteModel';
import type { DeliverableName } from '../shared/vocabulary';

export interface DeliverableFile {
  name: DeliverableName;
  bytes: number; // the size, not the content
  sha256: string; // 64 lower-case hexadecimal digits
}

export interface PlanSetVersion {
  n: number;
  createdAt: string;
  elapsedMs: number;
  result: TakeoffResult;
  files: DeliverableFile[];
  folder: string | null;
  site: SiteModel | null;
  delivered: boolean;
  /**
   * Index pages in front of the sheets of its "Overlay.pdf", as the takeoff
   * job counted them. Absent on versions stored before it was kept.
   */
  indexCount?: number;
}

export interface PlanSet {
  id: string;
  accountId: string;
  name: string;
  fileName: string;
  bytes: number;
  createdAt: string;
  versions: PlanSetVersion[];
  /**
   * SHA-256 of the dropped file's bytes: a later drop of the same bytes is
   * this set's next version. Absent on sets stored before it was kept,
   * which a later drop therefore never matches.
   */
  source?: string;
}

interface StoreSchema extends DBSchema {
  sets: { key: string; value: PlanSet; indexes: { account: string } };
  files: { key: string; value: Blob };
}

export const STORE_NAME = 'varnolt';
export const STORE_VERSION = 1;

export type StoreDatabase = IDBPDatabase<StoreSchema>;

/** Opens the database, making each store that is missing. */
export function openStore(): Promise<StoreDatabase> {
  return openDB<StoreSchema>(STORE_NAME, STORE_VERSION, {
    upgrade(db) {
      if (!db.objectStoreNames.contains('sets')) {
        db.createObjectStore('sets', { keyPath: 'id' }).createIndex('account', 'accountId', { unique: false });
      }
      if (!db.objectStoreNames.contains('files')) db.createObjectStore('files');
    },
    // Another page wants a newer version: let it have the database.
    blocking(_current, _next, event) {
      (event.target as IDBDatabase).close();
    },
  });
}

async function withStore<T>(work: (db: StoreDatabase) => Promise<T>): Promise<T> {
  const db = await openStore();
  try {
    return await work(db);
  } finally {
    db.close();
  }
}

/** The key of one deliverable: "<id>/v<n>/<name>". */
export function fileKey(planSetId: string, n: number, name: string): string {
  return `${planSetId}/v${n}/${name}`;
}

/** Writes (or replaces) a plan-set record; answers its key once committed. */
export function putPlanSet(set: PlanSet): Promise<string> {
  return withStore(async (db) => {
    const tx = db.transaction('sets', 'readwrite');
    const [key] = await Promise.all([tx.store.put(set), tx.done]);
    return key;
  });
}

/** Stores bytes as a blob with no content type; answers the key once committed. */
export function putFile(key: string, bytes: Uint8Array): Promise<string> {
  return withStore(async (db) => {
    const tx = db.transaction('files', 'readwrite');
    const [stored] = await Promise.all([tx.store.put(new Blob([bytes as BlobPart]), key), tx.done]);
    return stored;
  });
}

/** The bytes stored under a key; null when nothing is stored there. */
export async function getFile(key: string): Promise<Uint8Array | null> {
  const blob = await withStore((db) => db.get('files', key));
  return blob === undefined ? null : new Uint8Array(await blob.arrayBuffer());
}

/** The account's plan sets, newest first; equal times keep ascending id order. */
export async function listPlanSets(accountId: string): Promise<PlanSet[]> {
  // The index answers in ascending id order among equal keys; a stable sort keeps it.
  const sets = await withStore((db) => db.getAllFromIndex('sets', 'account', accountId));
  sets.sort((a, b) => a.id.localeCompare(b.id, 'en'));
  return sets.sort((a, b) => (a.createdAt < b.createdAt ? 1 : a.createdAt > b.createdAt ? -1 : 0));
}

/** The account's newest plan set made from a file of these bytes (its `source`); null when there is none. */
export async function findPlanSetBySource(accountId: string, source: string): Promise<PlanSet | null> {
  return (await listPlanSets(accountId)).find((s) => s.source === source) ?? null;
}

/** SHA-256 of the bytes as 64 lower-case hexadecimal digits. */
export async function sha256Hex(bytes: Uint8Array): Promise<string> {
  const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', bytes as BufferSource));
  return Array.from(digest, (b) => b.toString(16).padStart(2, '0')).join('');
}

export interface RecordsExport {
  exported_at: string;
  account_id: string;
  plan_sets: {
    id: string;
    name: string;
    file: string;
    created_at: string;
    versions: {
      version: number;
      created_at: string;
      delivered: boolean;
      files: DeliverableFile[];
      sheets: number;
      items: TakeoffResult['items'];
      conflicts: TakeoffResult['conflicts'];
    }[];
  }[];
}

/** The account's records as one document, plan sets newest first. */
export async function exportRecords(accountId: string, now: Date = new Date()): Promise<RecordsExport> {
  const sets = await listPlanSets(accountId);
  return {
    exported_at: now.toISOString(),
    account_id: accountId,
    plan_sets: sets.map((s) => ({
      id: s.id,
      name: s.name,
      file: s.fileName,
      created_at: s.createdAt,
      versions: s.versions.map((v) => ({
        version: v.n,
        created_at: v.createdAt,
        delivered: v.delivered,
        files: v.files,
        sheets: v.result.sheets.length,
        items: v.result.items,
        conflicts: v.result.conflicts,
      })),
    })),
  };
}

/** "Varnolt export <UTC date>.json". */
export function exportFileName(now: Date = new Date()): string {
  return `Varnolt export ${now.toISOString().slice(0, 10)}.json`;
}

// What the page keeps in its IndexedDB store, read from inside the page:
// the plan-set records, and one stored file's bytes (carried out as base64).
import type { Page } from 'playwright-core';

export const storedSets = <T = unknown>(page: Page): Promise<T[]> =>
  page.evaluate(
    () =>
      new Promise<unknown[]>((resolve, reject) => {
        const open = indexedDB.open('varnolt', 1);
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const all = open.result.transaction('sets').objectStore('sets').getAll();
          all.onsuccess = () => {
            open.result.close();
            resolve(all.result);
          };
        };
      }),
  ) as Promise<T[]>;

export const storedFile = async (page: Page, key: string): Promise<Buffer> =>
  Buffer.from(
    await page.evaluate(
      (k) =>
        new Promise<string>((resolve, reject) => {
          const open = indexedDB.open('varnolt', 1);
          open.onerror = () => reject(open.error);
          open.onsuccess = () => {
            const get = open.result.transaction('files').objectStore('files').get(k);
            get.onsuccess = async () => {
              open.result.close();
              const bytes = new Uint8Array(await (get.result as Blob).arrayBuffer());
              let text = '';
              for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
              resolve(btoa(text));
            };
          };
        }),
      key,
    ),
    'base64',
  );

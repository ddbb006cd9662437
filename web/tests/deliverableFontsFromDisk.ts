// The page's fonts and mark read from web/public/assets (written by the native
// build), for tests that run the engine under Node.js.
import { readFile } from 'node:fs/promises';
import { fileURLToPath } from 'node:url';

import { DELIVERABLE_FONT_PATHS, type DeliverableFonts } from '../markup/deliverableFonts';

const publicDir = fileURLToPath(new URL('../public', import.meta.url));

export async function deliverableFontsFromDisk(): Promise<DeliverableFonts> {
  const entries = await Promise.all(
    Object.entries(DELIVERABLE_FONT_PATHS).map(async ([key, path]) => [key, new Uint8Array(await readFile(publicDir + path))]),
  );
  return Object.fromEntries(entries) as DeliverableFonts;
}

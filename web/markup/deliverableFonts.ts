// The fonts and brand mark that the deliverable writers embed: five of the
// page's own files, fetched once per thread.
import {
  MARK_PATH,
  SANS_BOLD_FONT_PATH,
  SANS_FONT_PATH,
  SERIF_FONT_PATH,
  SERIF_MEDIUM_FONT_PATH,
} from '../shared/product.generated';

export interface DeliverableFonts {
  sans: Uint8Array; // Geist Regular, TrueType
  sansBold: Uint8Array; // Geist SemiBold, TrueType
  serif: Uint8Array; // Newsreader Regular, WOFF
  serifMedium: Uint8Array; // Newsreader Medium, WOFF
  markPng: Uint8Array; // the brand mark, 256 px PNG
}

export const DELIVERABLE_FONT_PATHS: Record<keyof DeliverableFonts, string> = {
  sans: SANS_FONT_PATH,
  sansBold: SANS_BOLD_FONT_PATH,
  serif: SERIF_FONT_PATH,
  serifMedium: SERIF_MEDIUM_FONT_PATH,
  markPng: MARK_PATH,
};

const KINDS: Record<keyof DeliverableFonts, { what: string; magic: number[][] }> = {
  sans: {
    what: 'a TrueType font',
    magic: [
      [0, 1, 0, 0],
      [0x74, 0x72, 0x75, 0x65],
    ],
  },
  sansBold: {
    what: 'a TrueType font',
    magic: [
      [0, 1, 0, 0],
      [0x74, 0x72, 0x75, 0x65],
    ],
  },
  serif: { what: 'a WOFF font', magic: [[0x77, 0x4f, 0x46, 0x46]] },
  serifMedium: { what: 'a WOFF font', magic: [[0x77, 0x4f, 0x46, 0x46]] },
  markPng: { what: 'a PNG image', magic: [[0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]] },
};

const fileName = (path: string) => path.slice(path.lastIndexOf('/') + 1);

// One page file, resolved against the running script's address so that it
// always comes from the application's own origin.
export async function fetchAsset(path: string, fetcher: typeof fetch = fetch): Promise<Uint8Array> {
  const base = typeof self !== 'undefined' && self.location ? self.location.href : undefined;
  const response = await fetcher(base ? new URL(path, base) : path);
  // A server answers a missing file with a page of its own: say so plainly.
  if (!response.ok) throw new Error(`Could not load ${fileName(path)} (the server answered ${response.status}).`);
  return new Uint8Array(await response.arrayBuffer());
}

// Bytes that do not start as the file should (an error page in its place)
// are refused with a clear message.
export function checkDeliverableFile(key: keyof DeliverableFonts, bytes: Uint8Array): Uint8Array {
  const { what, magic } = KINDS[key];
  if (!magic.some((m) => m.every((b, i) => bytes[i] === b)))
    throw new Error(`Could not load ${fileName(DELIVERABLE_FONT_PATHS[key])}: the answer is not ${what}.`);
  return bytes;
}

let loading: Promise<DeliverableFonts> | undefined;

// The five files, fetched at once on the first call in a thread; later calls
// share the same promise. A failed load is forgotten, so that the next run
// tries again instead of failing for the life of the page.
export function loadDeliverableFonts(fetcher: typeof fetch = fetch): Promise<DeliverableFonts> {
  if (!loading) {
    const keys = Object.keys(DELIVERABLE_FONT_PATHS) as (keyof DeliverableFonts)[];
    const attempt = Promise.all(
      keys.map(async (key) => checkDeliverableFile(key, await fetchAsset(DELIVERABLE_FONT_PATHS[key], fetcher))),
    ).then((files) => Object.fromEntries(keys.map((key, i) => [key, files[i]])) as unknown as DeliverableFonts);
    loading = attempt;
    attempt.catch(() => {
      if (loading === attempt) loading = undefined;
    });
  }
  return loading;
}

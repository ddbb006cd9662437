// The deliverable fonts on the page's side: one fetch of each file per thread,
// clear errors for answers that are not the file, and no failure kept.
import { describe, expect, it, vi } from 'vitest';

import { MARK_PATH, SANS_FONT_PATH } from '../shared/product.generated';
import { DELIVERABLE_FONT_PATHS } from './deliverableFonts';

// A page file's name, as the messages give it.
const nameOf = (path: string) => path.slice(path.lastIndexOf('/') + 1);

const good: Record<string, number[]> = {
  ttf: [0, 1, 0, 0, 9],
  woff: [0x77, 0x4f, 0x46, 0x46, 9],
  png: [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 9],
};
const answer = (url: string) => new Response(new Uint8Array(good[url.slice(url.lastIndexOf('.') + 1)]));

// A fresh module each time: the cache is per thread, kept in the module.
async function freshModule() {
  vi.resetModules();
  return import('./deliverableFonts');
}

describe('loadDeliverableFonts', () => {
  it('fetches the five files once, in table order, for every caller', async () => {
    const { loadDeliverableFonts } = await freshModule();
    const fetcher = vi.fn(async (url: string | URL | Request) => answer(String(url)));
    const [a, b] = await Promise.all([loadDeliverableFonts(fetcher), loadDeliverableFonts(fetcher)]);
    await loadDeliverableFonts(fetcher);
    expect(a).toBe(b);
    expect(fetcher.mock.calls.map((c) => String(c[0]))).toEqual(Object.values(DELIVERABLE_FONT_PATHS));
    expect(Array.from(a.serifMedium)).toEqual(good.woff);
  });

  it.each([
    {
      what: 'a missing file',
      reply: (url: string) => (url.endsWith('.png') ? new Response('<html>Not found</html>', { status: 404 }) : answer(url)),
      message: `Could not load ${nameOf(MARK_PATH)} (the server answered 404).`,
    },
    {
      what: 'an error page served with success',
      reply: (url: string) => (url.endsWith(SANS_FONT_PATH) ? new Response('<!doctype html>') : answer(url)),
      message: `Could not load ${nameOf(SANS_FONT_PATH)}: the answer is not a TrueType font.`,
    },
  ])('refuses $what clearly and tries again on the next call', async ({ reply, message }) => {
    const { loadDeliverableFonts } = await freshModule();
    await expect(loadDeliverableFonts(async (url) => reply(String(url)))).rejects.toThrow(message);
    const fonts = await loadDeliverableFonts(async (url) => answer(String(url)));
    expect(Array.from(fonts.markPng)).toEqual(good.png);
  });
});

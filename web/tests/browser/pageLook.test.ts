// The page's look in headless Chromium against the real varnolt-server: the
// page files it serves (manifest, icons, index.html), the fonts coming from
// its own origin only, the workspace grid and its narrow layout, the header
// bar, the first-run drop zone on a phone, light tokens under a dark system
// preference and transitions switched off for reduced motion.
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { LOGO_PATH, MARK_PATH, SERIF_FONT_PATH, SERIF_MEDIUM_FONT_PATH } from '../../shared/product.generated';
import { servePage, type ServedPage } from './server';
import { markTourSeen } from './tourSeen';

const shotsDir = process.env.VARNOLT_SCREENSHOTS; // when set, each state is photographed there

const ICONS: [string, number][] = [
  ['/favicon.png', 32],
  ['/apple-touch-icon.png', 180],
  ...[16, 32, 64, 128, 192, 256, 512, 1024].map((n): [string, number] => [`/icon-${n}.png`, n]),
  ['/icon-maskable-512.png', 512],
  [LOGO_PATH, 1024],
  [MARK_PATH, 256],
];

const PNG_SIGNATURE = [0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a];

// Width and height from a PNG's IHDR chunk, or null when the bytes are not a PNG.
function pngSize(bytes: Uint8Array): [number, number] | null {
  if (!PNG_SIGNATURE.every((b, i) => bytes[i] === b)) return null;
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  if (String.fromCharCode(...bytes.subarray(12, 16)) !== 'IHDR') return null;
  return [view.getUint32(16), view.getUint32(20)];
}

describe('the page files and the look of the workspace', { timeout: 120_000 }, () => {
  let served: ServedPage;
  let origin: string;
  let page: Page;
  let accountId = '';
  const requested: string[] = [];

  beforeAll(async () => {
    served = await servePage('look');
    ({ origin, page } = served);
    await markTourSeen(served.context);
    page.on('request', (r) => requested.push(r.url()));
    const res = await fetch(`${origin}/api/start`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ name: 'Dee Park', org_name: '', email: 'dee@example.com', seat_band: '1-2', ref: null }),
    });
    expect(res.status).toBe(200);
    const { messages } = (await (await fetch(`${origin}/outbox?to=dee%40example.com`)).json()) as {
      messages: { link: string }[];
    };
    await page.goto(messages[messages.length - 1].link);
    await page.locator('.mc-who:not([data-account-id=""])').waitFor();
    accountId = (await page.locator('.mc-who').getAttribute('data-account-id'))!;
    await page.getByText('Drop the plan set you’re bidding.').waitFor();
  }, 180_000);

  afterAll(() => served?.close());

  async function shoot(name: string) {
    if (!shotsDir) return;
    await mkdir(shotsDir, { recursive: true });
    for (const width of [1440, 1100, 390]) {
      await page.setViewportSize({ width, height: width === 390 ? 844 : 900 });
      await page.screenshot({ path: join(shotsDir, `look-${name}-${width}.png`), fullPage: width === 390 });
    }
    await page.setViewportSize({ width: 1280, height: 900 });
  }
  const box = (selector: string) =>
    page
      .locator(selector)
      .first()
      .evaluate((e) => {
        const r = e.getBoundingClientRect();
        return { x: Math.round(r.x), y: Math.round(r.y), w: Math.round(r.width), h: Math.round(r.height) };
      });
  const style = (selector: string, property: string) =>
    page
      .locator(selector)
      .first()
      .evaluate((e, p) => getComputedStyle(e).getPropertyValue(p), property);

  it('serves the manifest, every icon at its size and a page that links them', async () => {
    const manifestRes = await fetch(`${origin}/manifest.webmanifest`);
    expect(manifestRes.status).toBe(200);
    expect(await manifestRes.json()).toEqual({
      name: 'Varnolt',
      short_name: 'Varnolt',
      description: 'Plan counts & bid intelligence. Powered by Tovik OS.',
      start_url: '/',
      display: 'standalone',
      background_color: '#FFFFFF',
      theme_color: '#FFFFFF',
      icons: [
        { src: '/icon-192.png', sizes: '192x192', type: 'image/png' },
        { src: '/icon-512.png', sizes: '512x512', type: 'image/png' },
        { src: '/icon-maskable-512.png', sizes: '512x512', type: 'image/png', purpose: 'maskable' },
      ],
    });

    const bytes = new Map<string, Uint8Array>();
    for (const [path, size] of ICONS) {
      const res = await fetch(origin + path);
      const body = new Uint8Array(await res.arrayBuffer());
      bytes.set(path, body);
      expect([path, res.status, res.headers.get('content-type'), pngSize(body)]).toEqual([path, 200, 'image/png', [size, size]]);
    }
    expect(Buffer.from(bytes.get('/favicon.png')!).equals(Buffer.from(bytes.get('/icon-32.png')!))).toBe(true);

    // The page as served for "/" and "/welcome".
    for (const path of ['/', '/welcome']) {
      const html = await (await fetch(origin + path)).text();
      const head = await page.evaluate((text) => {
        const doc = new DOMParser().parseFromString(text, 'text/html');
        const attr = (sel: string, name: string) => doc.querySelector(sel)?.getAttribute(name) ?? null;
        return {
          lang: doc.documentElement.lang,
          icon: [attr('link[rel="icon"]', 'href'), attr('link[rel="icon"]', 'type')],
          touch: attr('link[rel="apple-touch-icon"]', 'href'),
          manifest: attr('link[rel="manifest"]', 'href'),
          theme: attr('meta[name="theme-color"]', 'content'),
          scripts: [...doc.querySelectorAll('script')].map((s) => [s.type, s.getAttribute('src'), s.getAttribute('crossorigin')]),
          sheets: [...doc.querySelectorAll('link[rel="stylesheet"]')].map((l) => [
            l.getAttribute('href'),
            l.getAttribute('crossorigin'),
          ]),
          body: [...doc.body.children].map((c) => (c.tagName === 'DIV' ? `div#${c.id}:${c.childNodes.length}` : c.tagName)),
        };
      }, html);
      expect(head).toMatchObject({
        lang: 'en',
        icon: ['/favicon.png', 'image/png'],
        touch: '/apple-touch-icon.png',
        manifest: '/manifest.webmanifest',
        theme: '#FFFFFF',
      });
      expect(head.scripts).toEqual([['module', expect.stringMatching(/^\/assets\/[^/]+\.js$/), '']]);
      expect(head.sheets).toEqual([[expect.stringMatching(/^\/assets\/[^/]+\.css$/), '']]);
      expect(head.body).toEqual(['div#root:0']);
    }
  });

  it('shows the first-run drop zone on a phone, and opens the file picker from it', async () => {
    await page.setViewportSize({ width: 390, height: 844 });
    expect(await page.locator('.app').getAttribute('class')).toMatch(
      /\bapp--first\b.*\bapp--phone-list\b|\bapp--phone-list\b.*\bapp--first\b/,
    );
    const drop = page.getByRole('button', { name: /Drop the plan set you’re bidding/ });
    expect(await drop.isVisible()).toBe(true);
    const zone = await box('.drop');
    expect(zone.y + zone.h).toBeLessThanOrEqual(844); // on screen without scrolling
    expect(zone.h).toBeGreaterThanOrEqual(300);
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), drop.click()]);
    expect(chooser.isMultiple()).toBe(false);

    // From 1024 up: one centred column at most 760 wide, no rail and no inspector.
    await page.setViewportSize({ width: 1440, height: 900 });
    const main = await box('.app > main');
    expect(main.w).toBe(760);
    expect(main.x).toBe((1440 - 760) / 2);
    expect(await page.locator('.app__rail, .app__inspector').count()).toBe(0);
    await shoot('empty');
  });

  it('loads its fonts from its own origin only', async () => {
    const faces = await page.evaluate(async () => {
      const wanted = [
        '500 26px Newsreader',
        '400 16px "Geist Sans"',
        '600 16px "Geist Sans"',
        '400 15px "IBM Plex Sans"',
        '500 13px "IBM Plex Mono"',
        '400 16px "Source Serif 4"',
      ];
      const loaded = await Promise.all(wanted.map((f) => document.fonts.load(f, 'Plan 42')));
      return wanted.map((f, i) => [f, loaded[i].length > 0]);
    });
    expect(faces.filter(([, ok]) => !ok)).toEqual([]);
    const fonts = requested.filter((u) => /\.(woff2?|ttf)(\?|$)/.test(u));
    expect(fonts.length).toBeGreaterThanOrEqual(6);
    const foreign = requested.filter((u) => !u.startsWith(`${origin}/`) && !/^(data|blob):/.test(u));
    expect(foreign).toEqual([]);

    // Every file behind the canvas faces, WOFF2 and the WOFF behind it, is one Chromium accepts.
    const sheet = await page.evaluate(() => (document.querySelector('link[rel="stylesheet"]') as HTMLLinkElement).href);
    const css = await (await fetch(sheet)).text();
    const sources = css
      .split('@font-face')
      .filter((block) => /font-family:\s*["']?(Newsreader|Geist Sans)["']?\s*;/.test(block))
      .flatMap((block) =>
        [...block.matchAll(/url\(["']?([^"')]+)["']?\)\s*format\(["']?(woff2?)["']?\)/g)].map((m) => [m[1], m[2]]),
      );
    expect(sources.filter(([, format]) => format === 'woff2')).toHaveLength(9);
    expect(sources.filter(([, format]) => format === 'woff')).toHaveLength(9);
    // The Latin faces' WOFFs are the files the documents embed.
    expect(sources.map(([url]) => url)).toEqual(expect.arrayContaining([SERIF_FONT_PATH, SERIF_MEDIUM_FONT_PATH]));
    const refused = await page.evaluate(async (list) => {
      const out: string[] = [];
      for (const [url, format] of list) {
        try {
          await new FontFace('Probe', `url(${url}) format('${format}')`).load();
        } catch {
          out.push(url);
        }
      }
      return out;
    }, sources);
    expect(refused).toEqual([]);
  });

  it('keeps the light tokens under a dark system preference and drops transitions for reduced motion', async () => {
    const look = () =>
      page.evaluate(() => {
        const root = getComputedStyle(document.documentElement);
        return {
          dark: matchMedia('(prefers-color-scheme: dark)').matches,
          paper: root.getPropertyValue('--paper').trim(),
          teal: root.getPropertyValue('--teal').trim(),
          scheme: root.colorScheme,
          body: getComputedStyle(document.body).backgroundColor,
          ink: getComputedStyle(document.body).color,
        };
      });
    const light = { paper: '#f3f5f2', teal: '#0e6b60', body: 'rgb(243, 245, 242)', ink: 'rgb(24, 33, 30)' };
    await page.emulateMedia({ colorScheme: 'dark' });
    expect(await look()).toMatchObject({ ...light, dark: true, scheme: expect.stringContaining('light') });
    await page.emulateMedia({ colorScheme: 'light' });
    expect(await look()).toMatchObject({ ...light, dark: false });

    const motion = async (reducedMotion: 'reduce' | 'no-preference') => {
      await page.emulateMedia({ reducedMotion });
      return [await style('.drop', 'transition-duration'), await style('.linkbtn', 'transition-duration')];
    };
    expect(await motion('no-preference')).toEqual(['0.12s', '0.12s']);
    expect(await motion('reduce')).toEqual(['0s', '0s']);
    await page.emulateMedia({ reducedMotion: 'no-preference' });
  });

  it('lays a stored set out in the grid at 1280 and 1024 and as a list on narrow screens', async () => {
    await page.evaluate(
      (account) =>
        new Promise<void>((resolve, reject) => {
          const item = (n: number) => ({
            n,
            key: `T${n}`,
            mark: `T${n}`,
            description: 'Inlet protection',
            quantity: n,
            locs: [],
          });
          const open = indexedDB.open('varnolt', 1);
          open.onerror = () => reject(open.error);
          open.onsuccess = () => {
            const tx = open.result.transaction(['sets', 'files'], 'readwrite');
            tx.objectStore('files').put(new Blob([new Uint8Array([37, 80, 68, 70])]), 'elm/v1/Overlay.pdf');
            tx.objectStore('sets').put({
              id: 'elm',
              accountId: account,
              name: 'Elm Court grading',
              fileName: 'elm.pdf',
              bytes: 10,
              createdAt: '2030-05-06T10:00:00.000Z',
              versions: [
                {
                  n: 1,
                  createdAt: '2030-05-06T10:00:00.000Z',
                  elapsedMs: 42_000,
                  result: {
                    planSet: { name: 'Elm Court grading' },
                    sheets: Array.from({ length: 6 }, (_, i) => ({ page: i, label: `C-${i + 1}`, title: '' })),
                    items: [item(1), item(2), item(3)],
                    conflicts: [{ id: 'X1' }, { id: 'X2' }],
                    elapsedMs: 42_000,
                  },
                  files: [{ name: 'Overlay.pdf', bytes: 4, sha256: '' }],
                  folder: null,
                  site: null,
                  delivered: true,
                },
              ],
            });
            tx.oncomplete = () => {
              open.result.close();
              resolve();
            };
          };
        }),
      accountId,
    );
    await page.setViewportSize({ width: 1280, height: 900 });
    await page.reload();
    await page.locator('.rail__item', { hasText: 'Elm Court grading' }).waitFor();

    const grid = async (width: number) => {
      await page.setViewportSize({ width, height: 900 });
      return {
        display: await style('.app', 'display'),
        columns: [(await box('.app__rail')).w, (await box('.app > main')).w, (await box('.app__inspector')).w],
        bar: await box('.app__bar'),
        foot: (await box('.app__foot')).h,
        height: (await box('.app')).h,
      };
    };
    expect(await grid(1280)).toEqual({
      display: 'grid',
      columns: [248, 1280 - 248 - 360, 360],
      bar: { x: 0, y: 0, w: 1280, h: 52 },
      foot: 28,
      height: 900,
    });
    expect(await grid(1279)).toMatchObject({ display: 'grid', columns: [208, 1279 - 208 - 300, 300] });
    expect(await grid(1024)).toEqual({
      display: 'grid',
      columns: [208, 1024 - 208 - 300, 300],
      bar: { x: 0, y: 0, w: 1024, h: 52 },
      foot: 28,
      height: 900,
    });
    expect([await style('.app > main', 'padding'), await style('.app > main', 'overflow-y')]).toEqual(['18px 20px', 'auto']);
    await page.setViewportSize({ width: 1280, height: 900 });
    expect(await style('.app > main', 'padding')).toBe('20px 28px');
    await shoot('done');

    // Narrow: no grid; the list of sets with only the brand and account button in the header.
    await page.setViewportSize({ width: 1023, height: 900 });
    expect(await style('.app', 'display')).not.toBe('grid');
    expect((await box('.app__bar')).h).toBe(52);
    const shownInBar = () =>
      page
        .locator('.app__bar')
        .evaluate((bar) =>
          [...bar.querySelectorAll('button, .brand, .mc-who')]
            .filter((e) => (e as HTMLElement).offsetParent !== null)
            .map((e) => e.className),
        );
    expect(await shownInBar()).toEqual(['brand', expect.stringContaining('mc-who')]);
    // The narrow layout is the page's state after the media query's change
    // event, a render after the resize itself.
    await expect.poll(() => page.locator('.app > main').isVisible()).toBe(false);
    expect((await box('.app__rail')).w).toBe(1023);
    expect(await page.locator('.app__inspector').isVisible()).toBe(false);
    expect(await page.locator('.rail__h').isVisible()).toBe(false);
    expect(await style('.rail__item--on', 'background-color')).toBe('rgba(0, 0, 0, 0)');
    expect(await page.getByRole('button', { name: '+ New plan set' }).isVisible()).toBe(true);

    // Choosing the set shows it under a back bar that stays below the header while the page scrolls.
    await page.setViewportSize({ width: 390, height: 500 });
    await page.locator('.rail__item', { hasText: 'Elm Court grading' }).click();
    expect(await page.locator('.app__rail').isVisible()).toBe(false);
    expect(await page.locator('.app__inspector').isVisible()).toBe(true);
    expect(await style('.app > main', 'padding')).toBe('0px 16px 16px');
    expect((await box('.mc-back')).h).toBe(44);
    await page.evaluate(() => window.scrollTo(0, 300));
    expect([(await box('.app__bar')).y, (await box('.mc-back')).y]).toEqual([0, 52]);
    await page.evaluate(() => window.scrollTo(0, 0));
    expect(await style('.mc-back', 'z-index')).toBe('30');
    expect(await style('.app__bar', 'z-index')).toBe('40');
    await shoot('set');
  });

  it('lays the drag veil over everything and lets the pointer through it', async () => {
    await page.setViewportSize({ width: 1280, height: 900 });
    const drag = (type: 'dragover' | 'dragleave') =>
      page.evaluate((t) => {
        const data = new DataTransfer();
        data.items.add(new File([new Uint8Array([1])], 'a.pdf', { type: 'application/pdf' }));
        window.dispatchEvent(new DragEvent(t, { dataTransfer: data, cancelable: true, relatedTarget: null }));
      }, type);
    await drag('dragover');
    await page.locator('.dropveil').waitFor();
    expect([await style('.dropveil', 'z-index'), await style('.dropveil', 'position')]).toEqual(['800', 'fixed']);
    expect([await style('.app > main', 'outline-style'), await style('.app > main', 'outline-offset')]).toEqual([
      'dashed',
      '-10px',
    ]);
    const card = await box('.dropveil__card');
    expect(Math.abs(card.x + card.w / 2 - 640)).toBeLessThanOrEqual(1);
    const under = await page.evaluate(() => document.elementFromPoint(640, 450)?.closest('.dropveil') ?? null);
    expect(under).toBeNull();
    await drag('dragleave');
    await page.locator('.dropveil').waitFor({ state: 'detached' });
  });

  // Last, as it leaves a run going: the progress view, photographed only.
  it.runIf(!!shotsDir)('shows a run in progress', async () => {
    await page.setViewportSize({ width: 1280, height: 900 });
    const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.locator('.app__bar [data-tovik="new"]').click()]);
    const example = await (await fetch(`${origin}/example/Bramholt-LotF.pdf`)).arrayBuffer();
    await chooser.setFiles({ name: 'Bramholt Lot F.pdf', mimeType: 'application/pdf', buffer: Buffer.from(example) });
    await page.getByRole('region', { name: 'Run progress' }).waitFor();
    await page.locator('.progress__step--on, .run__steps .now').first().waitFor();
    await shoot('running');
  });
});

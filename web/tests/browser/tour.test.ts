// The guided tour in headless Chromium against the real varnolt-server, on a
// fresh profile signed in through the outbox: it stays away until the first
// plan set exists, then opens by itself, walks its five steps with an outline
// on each step's place, ends on Escape for good, and comes back from the help
// tab on the Overlay tab. On a phone-wide window the steps whose places are
// hidden show their card in the middle, and one Escape closes only the
// topmost of the tour and the account menu. Screenshots of every step go to
// VARNOLT_TOUR_SHOTS (default /tmp/tour-shots).
import { execFileSync } from 'node:child_process';
import { mkdir, mkdtemp, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { signInThroughOutbox } from './outboxSignIn';
import { servePage, type ServedPage } from './server';
import { TOUR_FLAG as FLAG } from './tourSeen';

const shotsDir = process.env.VARNOLT_TOUR_SHOTS ?? '/tmp/tour-shots';
const STEPS = [
  ['new', 'Start with a plan set'],
  ['rail', "Every set you've run"],
  ['tabs', 'Your sheets, marked up'],
  ['inspector', 'Where it is and why it matters'],
  ['files', 'Your five files'],
] as const;

interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

// What the layer shows now: the card's step, counter, title, buttons and place, and the outline's box.
const tourNow = (page: Page) =>
  page.evaluate(() => {
    const layer = document.querySelector('[role=dialog][aria-label="Getting started"]');
    if (!layer) return null;
    const box = (el: Element | null) => {
      if (!el) return null;
      const r = el.getBoundingClientRect();
      return { x: r.x, y: r.y, width: r.width, height: r.height };
    };
    const card = layer.querySelector('.tour__card')!;
    return {
      step: card.getAttribute('data-step'),
      counter: card.firstElementChild?.textContent,
      title: card.querySelector('h2')?.textContent,
      buttons: Array.from(card.querySelectorAll('button'), (b) => b.textContent),
      card: box(card)!,
      outline: box(layer.querySelector('.tour__outline')),
      layerTakesPointer: getComputedStyle(layer).pointerEvents !== 'none',
    };
  });

// The first element marked with the target, as the page lays it out; null when it shows nothing.
const targetBox = (page: Page, target: string) =>
  page.evaluate((t) => {
    const el = document.querySelector(`[data-tovik="${t}"]`);
    if (!el || !el.checkVisibility()) return null;
    const r = el.getBoundingClientRect();
    return r.width > 0 && r.height > 0 ? { x: r.x, y: r.y, width: r.width, height: r.height } : null;
  }, target);

const expectNear = (actual: Rect | null, want: Rect) => {
  expect(actual).not.toBeNull();
  for (const k of ['x', 'y', 'width', 'height'] as const) expect(Math.abs(actual![k] - want[k]), k).toBeLessThan(1);
};

describe('the guided tour', { timeout: 480_000 }, () => {
  let served: ServedPage;
  let page: Page;

  beforeAll(async () => {
    served = await servePage('tour');
    page = served.page;
    await mkdir(shotsDir, { recursive: true });
  }, 180_000);

  afterAll(() => served?.close());

  // Walks the open tour from step 1, checking each step against `expectStep`, photographing it.
  async function walk(
    label: string,
    expectStep: (target: string, shown: NonNullable<Awaited<ReturnType<typeof tourNow>>>) => Promise<void>,
  ) {
    for (const [i, [target, title]] of STEPS.entries()) {
      const shown = (await tourNow(page))!;
      expect([shown.step, shown.counter, shown.title]).toEqual([target, `${i + 1} of 5`, title]);
      expect(shown.buttons).toEqual(i === STEPS.length - 1 ? ['Done'] : ['Done', 'Next']);
      expect(shown.layerTakesPointer).toBe(false);
      await expectStep(target, shown);
      await page.screenshot({ path: join(shotsDir, `${label}-step-${i + 1}-${target}.png`) });
      if (i < STEPS.length - 1) await page.locator('.tour__card').getByRole('button', { name: 'Next' }).click();
    }
  }

  it('stays away until the first plan set, then opens by itself and walks five steps with their outlines', async () => {
    await signInThroughOutbox(page, served.origin, { name: 'Tess Tour', org_name: 'Tour Estimating', email: 'tess@example.com' });
    await page.getByText('Drop the plan set you’re bidding.').waitFor();
    expect(await tourNow(page)).toBeNull();

    await page.getByRole('button', { name: 'Open Bramholt Lot F' }).click();
    await page.getByText('Working…').waitFor();
    expect(await tourNow(page)).toBeNull(); // the run is going: no plan set yet
    await page.getByText('Working…').waitFor({ state: 'detached', timeout: 420_000 });
    const failed = page.locator('.empty__err');
    expect(await failed.count(), (await failed.allTextContents()).join(' ')).toBe(0);

    await page.locator('.tour__card').waitFor();
    const win = page.viewportSize()!;
    await walk('wide', async (target, shown) => {
      const place = (await targetBox(page, target))!;
      expect(place, `${target} is on the page`).not.toBeNull();
      expectNear(shown.outline, { x: place.x - 4, y: place.y - 4, width: place.width + 8, height: place.height + 8 });
      expect(shown.card.y).toBeCloseTo(Math.min(place.y + place.height + 10, win.height - 190), 0);
      expect(shown.card.x).toBeCloseTo(Math.max(12, Math.min(place.x, win.width - 340)), 0);
    });

    await page.keyboard.press('Escape');
    expect(await tourNow(page)).toBeNull();
    expect(await page.evaluate((k) => localStorage.getItem(k), FLAG)).toBe('done');
  });

  it('shows no tour after a reload, and "Show the tour again" opens it at step 1 on the Overlay tab', async () => {
    await page.reload();
    await page.locator('.tabs').waitFor();
    expect(await tourNow(page)).toBeNull();

    await page.getByRole('tab', { name: /Schedule/ }).click();
    await page.getByRole('button', { name: 'Help', exact: true }).click();
    await page.getByText('Before you bid').waitFor();
    await page.screenshot({ path: join(shotsDir, 'help-tab.png'), fullPage: true });
    // In a browser the guide's link opens the page's own guide in a new tab.
    const link = page.getByRole('link', { name: 'Quick-start guide (PDF)' });
    expect(await link.evaluate((a) => [a.getAttribute('href'), a.getAttribute('target'), a.getAttribute('rel')])).toEqual([
      '/quick-start.pdf',
      '_blank',
      'noreferrer',
    ]);
    const guide = await fetch(`${served.origin}/quick-start.pdf`);
    expect([guide.status, guide.headers.get('content-type')]).toEqual([200, 'application/pdf']);
    const guideFile = join(await mkdtemp(join(tmpdir(), 'varnolt-guide-')), 'quick-start.pdf');
    await writeFile(guideFile, Buffer.from(await guide.arrayBuffer()));
    const info = execFileSync('pdfinfo', [guideFile], { encoding: 'utf8' });
    expect(info).toMatch(/^Title: +Varnolt quick start$/m);
    expect(info).toMatch(/^Pages: +2$/m);
    await page.getByRole('button', { name: 'Show the tour again' }).click();
    await page.locator('.tour__card').waitFor();
    expect((await tourNow(page))?.counter).toBe('1 of 5');
    expect(await page.getByRole('tab', { name: 'Overlay' }).getAttribute('aria-selected')).toBe('true');
    expect(await page.evaluate((k) => localStorage.getItem(k), FLAG)).toBeNull();
    await page.locator('.tour__card').getByRole('button', { name: 'Done' }).click();
    expect(await tourNow(page)).toBeNull();
    expect(await page.evaluate((k) => localStorage.getItem(k), FLAG)).toBe('done');
  });

  it('at 390 px centres the cards of hidden places, and one Escape closes only the topmost layer', async () => {
    await page.setViewportSize({ width: 390, height: 844 });
    await page.reload();
    // The plan set's own view: its rail and the header's buttons are hidden there.
    await page.locator('.rail__item', { hasText: 'Bramholt Lot F' }).click();
    await page.locator('.tabs').waitFor();
    await page.locator('.mc-who').click();
    await page.getByRole('button', { name: 'Show me around again' }).click();
    await page.locator('.tour__card').waitFor();

    const hidden: string[] = [];
    await walk('phone', async (target, shown) => {
      const place = await targetBox(page, target);
      if (place) {
        expectNear(shown.outline, { x: place.x - 4, y: place.y - 4, width: place.width + 8, height: place.height + 8 });
        return;
      }
      hidden.push(target);
      expect(shown.outline).toBeNull();
      expectNear(shown.card, { x: 390 / 2 - 160, y: 844 / 2 - 80, width: 320, height: shown.card.height });
    });
    expect(hidden).toEqual(['new', 'rail']);

    // The account menu opened over the running tour: the tour lies above it and goes first.
    await page.locator('.mc-who').click();
    await page.locator('.mc-sheet').waitFor();
    await page.keyboard.press('Escape');
    expect(await tourNow(page)).toBeNull();
    expect(await page.locator('.mc-sheet').count()).toBe(1);
    await page.keyboard.press('Escape');
    expect(await page.locator('.mc-sheet').count()).toBe(0);
  });
});

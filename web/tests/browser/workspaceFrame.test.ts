// The workspace's frame in headless Chromium against the real varnolt-server,
// signed in through the outbox link: the first-run layout, which files the
// intake takes, the keys, the selection across versions and sets, the
// account menu and the narrow screen's list and back bar. Plan sets are
// seeded into the page's store as a run stores them, so no takeoff runs here.
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { items, siteFixture } from '../../walk/testing/siteFixture';
import { signInThroughOutbox } from './outboxSignIn';
import { servePage, type ServedPage } from './server';
import { storedSets as storedSetsOf } from './pageStore';
import { markTourSeen } from './tourSeen';

const NOT_A_PDF = "That isn't a PDF. Varnolt reads plan sets saved as PDF.";
const shotsDir = process.env.VARNOLT_SCREENSHOTS;
const DRAFT_NOTE = 'Draft count for estimator review; verify all quantities and dimensions against plans before bidding.';

describe('the workspace frame', { timeout: 240_000 }, () => {
  let served: ServedPage;
  let page: Page;
  let accountId = '';

  beforeAll(async () => {
    served = await servePage('frame');
    page = served.page;
    await markTourSeen(served.context);
  }, 180_000);

  afterAll(() => served?.close());

  const app = () => page.locator('.app');
  // With VARNOLT_SCREENSHOTS set, a picture of the page as it stands, to look at.
  const shoot = async (name: string) => {
    if (!shotsDir) return;
    await mkdir(shotsDir, { recursive: true });
    await page.screenshot({ path: join(shotsDir, `frame-${name}.png`), fullPage: true });
  };
  const working = () => page.locator('.rail__item--on', { hasText: 'Working…' });
  const storedSets = () => storedSetsOf(page);
  // Drops files on the window as a drag from the desktop would: a PDF's
  // header and nothing else, so that the intake takes them and the run fails.
  const drop = (files: [string, string][]) =>
    page.evaluate((list) => {
      const data = new DataTransfer();
      for (const [name, type] of list) data.items.add(new File(['%PDF-1.4\n%%EOF\n'], name, { type }));
      window.dispatchEvent(new DragEvent('dragover', { dataTransfer: data, cancelable: true }));
      window.dispatchEvent(new DragEvent('drop', { dataTransfer: data, cancelable: true }));
    }, files);

  it('signs in to the first-run layout, whose "?" shows help beside an empty rail', async () => {
    accountId = await signInThroughOutbox(page, served.origin, {
      name: 'Ann Smith',
      org_name: 'Smith Paving',
      email: 'ann@example.com',
    });

    await page.locator('.drop').waitFor();
    await shoot('first-run');
    expect(await app().getAttribute('class')).toContain('app--first');
    expect([await page.locator('.app__rail').count(), await page.locator('.app__inspector').count()]).toEqual([0, 0]);

    await page.keyboard.press('?');
    await page.locator('.app__doc').getByRole('heading', { name: 'Help' }).waitFor();
    expect(await app().getAttribute('class')).not.toContain('app--first');
    expect(await page.locator('.rail__empty').textContent()).toBe('Nothing here yet.');
    expect(await page.locator('.app__inspector .insp__h').textContent()).toBe('What comes back');
    expect(await page.locator('.insp__list li').count()).toBe(5);
    expect(await page.locator('.insp__note').textContent()).toBe(DRAFT_NOTE);

    await page.keyboard.press('1');
    await page.locator('.app--first').waitFor();
    // On a phone the first run still offers the drop zone, and no back bar to an empty list.
    await page.setViewportSize({ width: 390, height: 844 });
    expect(await page.locator('.drop').isVisible()).toBe(true);
    expect(await page.locator('.mc-back').count()).toBe(0);
    await shoot('first-run-390');
    await page.setViewportSize({ width: 1280, height: 900 });
  });

  it('takes a PDF by its name or its type, refuses other files, and starts one run for three dropped', async () => {
    // Every run that starts shows its working entry; note each one's name.
    await page.evaluate(() => {
      const w = window as unknown as { runsSeen: string[] };
      w.runsSeen = [];
      let was = false;
      new MutationObserver(() => {
        const entry = document.querySelector('.rail__item--on .rail__meta')?.textContent === 'Working…';
        if (entry && !was) w.runsSeen.push(document.querySelector('.rail__item--on .rail__name')!.textContent!);
        was = entry;
      }).observe(document.body, { childList: true, subtree: true, characterData: true });
    });
    const runsSeen = () => page.evaluate(() => (window as unknown as { runsSeen: string[] }).runsSeen);
    const cases: [string, string, string | null][] = [
      ['PLANS.PDF', '', 'PLANS'],
      ['plans.bin', 'application/pdf', 'plans.bin'],
      ['plans.png', 'image/png', null],
    ];
    const seen: string[] = [];
    for (const [name, type, runName] of cases) {
      await drop([[name, type]]);
      if (runName) {
        seen.push(runName);
        await page.waitForFunction((n) => (window as unknown as { runsSeen: string[] }).runsSeen.length === n, seen.length);
        await working().waitFor({ state: 'detached', timeout: 60_000 });
        // A bare header is no plan set: the run fails with its own message, not the refusal.
        expect(await page.locator('.empty__err').textContent()).not.toBe(NOT_A_PDF);
      } else {
        await page.getByRole('alert').filter({ hasText: NOT_A_PDF }).waitFor();
      }
      expect(await runsSeen(), name).toEqual(seen);
    }

    await drop([
      ['First.pdf', 'application/pdf'],
      ['Second.pdf', 'application/pdf'],
      ['Third.pdf', 'application/pdf'],
    ]);
    await page.waitForFunction((n) => (window as unknown as { runsSeen: string[] }).runsSeen.length === n, seen.length + 1);
    await working().waitFor({ state: 'detached', timeout: 60_000 });
    expect(await runsSeen()).toEqual([...seen, 'First']);
    expect(await storedSets()).toEqual([]); // failed runs store nothing
  });

  it('switches tabs with 1, 2, 3 and ?, but not while typing in a form field', async () => {
    await seed(page, accountId);
    await page.reload();
    await page.locator('.rail__item', { hasText: 'Oak Street' }).waitFor();
    const selectedTab = () => page.locator('[role=tab][aria-selected=true]').textContent();
    for (const [key, tab] of [
      ['2', 'Conflicts 1'],
      ['3', 'Schedule 5'],
      ['1', 'Overlay'],
    ]) {
      await page.keyboard.press(key);
      expect(await selectedTab(), key).toBe(tab);
    }
    await page.keyboard.press('?');
    await page.locator('.app__doc').getByRole('heading', { name: 'Help' }).waitFor();
    await page.keyboard.press('1');

    for (const tag of ['input', 'select', 'textarea']) {
      await page.evaluate((t) => {
        const field = document.body.appendChild(document.createElement(t));
        if (t === 'select') field.appendChild(document.createElement('option')).textContent = 'one';
        field.id = 'typing';
        field.focus();
      }, tag);
      await page.keyboard.press('2');
      expect(await selectedTab(), tag).toBe('Overlay');
      await page.evaluate(() => document.getElementById('typing')!.remove());
    }
  });

  it('keeps an item chosen by number across version chips, and clears it when another set is chosen', async () => {
    const inspectorHeading = () => page.locator('.app__inspector .insp__h').textContent();
    const runPanelFiles = () => page.locator('.app__inspector [data-tovik=files] .insp__h3').textContent();
    const chip = (v: string) => page.locator('.rail__versions .chip', { hasText: v }).click();
    expect(await page.locator('.chip--on').textContent()).toBe('v3');
    expect(await page.locator('.viewer[data-loaded=yes]').count()).toBe(1); // its Overlay.pdf was read
    expect(await page.locator('.tabs__walk').count()).toBe(1); // v3 has a site model
    // The workspace's keys do nothing behind the walk; Escape closes it.
    const walk = page.getByRole('dialog', { name: 'Walk the takeoff' });
    await page.locator('.tabs__walk').click();
    await walk.waitFor();
    for (const key of ['2', '3', '?']) await page.keyboard.press(key);
    await page.keyboard.press('Escape');
    expect(await walk.count()).toBe(0);
    expect(await page.locator('[role=tab][aria-selected=true]').textContent()).toBe('Overlay');
    // At the walk's end, "Open the quantity list" closes it on the schedule.
    await page.locator('.tabs__walk').click();
    await walk.getByRole('slider', { name: 'Scrub the walk' }).fill('1000');
    await walk.getByRole('button', { name: 'Open the quantity list' }).click();
    expect(await walk.count()).toBe(0);
    expect(await page.locator('[role=tab][aria-selected=true]').textContent()).toBe('Schedule 5');
    await page.keyboard.press('1');

    await chip('v2');
    expect(await page.locator('.tabs__walk').count()).toBe(0);
    await page.keyboard.press('3');
    await page.locator('.sched tr[data-n="12"]').click();
    expect(await inspectorHeading()).toBe('I-12 \u2014 Inlet in v2');
    await shoot('item-selected');
    await page.keyboard.press('1');
    // The item's sheet C-2 behind the one index page, at the focus's zoom.
    const viewer = page.locator('.viewer');
    expect([await viewer.getAttribute('data-page'), await viewer.getAttribute('data-zoom')]).toEqual(['2', '2']);

    await chip('v1');
    expect(await inspectorHeading()).toBe('I-12 \u2014 Inlet in v1');
    await chip('v3'); // v3 counted five items: the run panel
    expect(await runPanelFiles()).toBe('Deliverables · v3');
    await chip('v1');
    expect(await inspectorHeading()).toBe('I-12 \u2014 Inlet in v1');

    await page.locator('.rail__item', { hasText: 'Elm Road' }).click();
    expect(await runPanelFiles()).toBe('Deliverables · v1');
    expect(await page.locator('.viewer__focus').count()).toBe(0);
    await page.locator('.rail__item', { hasText: 'Oak Street' }).click();
    expect(await page.locator('.chip--on').textContent()).toBe('v3');
    expect(await runPanelFiles()).toBe('Deliverables · v3');
    expect(await page.locator('.viewer__focus').count()).toBe(0);
  });

  it('names the account in its menu, which closes on Escape, the scrim and "Close", and before an item runs', async () => {
    // The names as the session carries them, rewritten in the stored session.
    const withNames = async (name: string, org: string) => {
      await page.evaluate(
        ([n, o]) => {
          const session = JSON.parse(localStorage.getItem('varnolt.auth')!);
          session.user.user_metadata = { name: n, org_name: o };
          localStorage.setItem('varnolt.auth', JSON.stringify(session));
        },
        [name, org],
      );
      await page.reload();
      await page.locator('.mc-who').waitFor();
    };
    const sheet = page.getByRole('dialog', { name: 'Account' });
    for (const [name, org, shown, detail] of [
      ['Ann Smith', 'Smith Paving', 'Ann Smith', 'Smith Paving'],
      ['', 'Smith Paving', 'Smith Paving', 'Smith Paving'],
      ['', '', 'Your account', null],
    ]) {
      await withNames(name!, org!);
      expect(await page.locator('.mc-who').textContent()).toBe(shown);
      expect(await page.locator('.mc-who').getAttribute('aria-label')).toBe(`${shown}. Open the account menu.`);
      await page.locator('.mc-who').click();
      expect(await sheet.locator('.mc-sheet__who > *').allTextContents()).toEqual(detail ? [shown, detail] : [shown]);
      expect(await sheet.locator('.mc-item').allTextContents()).toEqual(['Help', 'Show me around again', 'Sign out']);
      await page.keyboard.press('Escape');
      await sheet.waitFor({ state: 'detached' });
    }

    await page.locator('.mc-who').click();
    await shoot('account-menu');
    await page.locator('.mc-scrim').dispatchEvent('click');
    await sheet.waitFor({ state: 'detached' });
    await page.locator('.mc-who').click();
    await sheet.getByRole('button', { name: 'Close' }).click();
    await sheet.waitFor({ state: 'detached' });

    await page.locator('.mc-who').click();
    await sheet.getByRole('button', { name: 'Help' }).click();
    await page.locator('.app__doc').getByRole('heading', { name: 'Help' }).waitFor();
    expect(await sheet.count()).toBe(0);
    await page.keyboard.press('1');
  });

  it('on a narrow screen shows a chosen set under its back bar, and the list from the top on going back', async () => {
    // Low enough that the list itself scrolls, so going back must scroll it to the top.
    await page.setViewportSize({ width: 390, height: 200 });
    await page.reload();
    await page.locator('.mc-listhead').waitFor();
    expect(await app().getAttribute('class')).toContain('app--phone-list');
    expect(await page.locator('.mc-listhead h1').textContent()).toBe('Plan sets');
    expect(await page.locator('.mc-listhead').textContent()).toContain('2 plan sets');

    await page.locator('.rail__item', { hasText: 'Oak Street' }).click();
    expect(await app().getAttribute('class')).toContain('app--phone-item');
    const back = page.locator('.mc-back');
    expect(await back.isVisible()).toBe(true);
    expect(await back.locator('button').textContent()).toBe('Plan sets');
    expect(await back.locator('.mc-back__title').textContent()).toBe('Oak Street');
    await shoot('item-view-390');
    await page.keyboard.press('3');
    await page.evaluate(() => window.scrollTo(0, document.body.scrollHeight));
    expect(await page.evaluate(() => window.scrollY)).toBeGreaterThan(0);

    // Pressed by its event: a click would first scroll the bar into view itself.
    await back.locator('button').dispatchEvent('click');
    expect(await app().getAttribute('class')).toContain('app--phone-list');
    expect(await page.locator('.rail__item', { hasText: 'Elm Road' }).isVisible()).toBe(true);
    expect(await page.evaluate(() => window.scrollY)).toBe(0);

    // Help from the menu is one more page of the phone's item view, titled "Help".
    await page.locator('.mc-who').click();
    // Pressed by its event: where the sheet sits on the screen is the style sheet's to test.
    await page.getByRole('dialog', { name: 'Account' }).getByRole('button', { name: 'Help' }).dispatchEvent('click');
    expect(await back.locator('.mc-back__title').textContent()).toBe('Help');
    await back.locator('button').click();
    await page.locator('.rail__item', { hasText: 'Oak Street' }).click();
    expect(await page.locator('[role=tab][aria-selected=true]').textContent()).toBe('Overlay');
    await page.setViewportSize({ width: 1280, height: 900 });
  });
});

// Two plan sets as runs store them: "Oak Street" with three versions (v1 and
// v2 count an item 12, v3 only five items and has a site model) and
// "Elm Road" with one of twelve items, each version with its "Overlay.pdf".
function seed(page: Page, accountId: string) {
  const model = siteFixture({ placed: items('drainage', 5) });
  const site = { ...model, grid: { ...model.grid, z: Array.from(model.grid.z) } };
  return page.evaluate(
    ([account, siteModel]) =>
      new Promise<void>((resolve, reject) => {
        const loc = (page: number, sheet: string, inX: number, inY: number) => ({
          page,
          sheet,
          x: 0,
          y: 0,
          x0: 0,
          y0: 0,
          x1: 0,
          y1: 0,
          inX,
          inY,
          text: '',
        });
        const item = (n: number, v: number) => ({
          n,
          key: `I-${n}`,
          mark: `I-${n}`,
          category: 'drainage',
          description: `Inlet in v${v}`,
          dimensions: '',
          spec: '',
          quantity: 1,
          quantityKnown: true,
          work: 'new',
          unit: 'EA',
          sheets: ['C-2'],
          locs: [loc(1, 'C-2', 3, 4.5)],
          status: 'OK',
          reason: '',
          source: 'tag',
        });
        const version = (n: number, items: number, site: boolean) => ({
          n,
          createdAt: '2030-03-04T10:00:00.000Z',
          elapsedMs: 42_000,
          result: {
            planSet: { name: 'Oak Street' },
            sheets: [
              { page: 0, label: 'C-1', title: 'COVER' },
              { page: 1, label: 'C-2', title: 'GRADING PLAN' },
            ],
            items: Array.from({ length: items }, (_, i) => item(i + 1, n)),
            conflicts: [
              {
                id: 'C-01',
                headline: 'Pipe sizes disagree',
                values: [{ value: '12', display: '12"', locs: [loc(0, 'C-1', 1, 1)] }],
              },
            ],
            elapsedMs: 40_000,
          },
          files: [{ name: 'Overlay.pdf', bytes: 4, sha256: '' }],
          folder: null,
          site: site ? { ...siteModel, grid: { ...siteModel.grid, z: Float32Array.from(siteModel.grid.z) } } : null,
          delivered: true,
          indexCount: 1,
        });
        const sets = [
          {
            id: 'oak',
            name: 'Oak Street',
            createdAt: '2030-03-05T10:00:00.000Z',
            versions: [version(1, 12, false), version(2, 14, false), version(3, 5, true)],
          },
          { id: 'elm', name: 'Elm Road', createdAt: '2030-03-04T10:00:00.000Z', versions: [version(1, 12, false)] },
        ];
        const open = indexedDB.open('varnolt', 1);
        open.onerror = () => reject(open.error);
        open.onsuccess = () => {
          const tx = open.result.transaction(['sets', 'files'], 'readwrite');
          for (const s of sets) {
            for (const v of s.versions)
              tx.objectStore('files').put(new Blob([new Uint8Array([37, 80, 68, 70])]), `${s.id}/v${v.n}/Overlay.pdf`);
            tx.objectStore('sets').put({ ...s, accountId: account, fileName: `${s.id}.pdf`, bytes: 10 });
          }
          tx.oncomplete = () => {
            open.result.close();
            resolve();
          };
        };
      }),
    [accountId, site] as const,
  );
}

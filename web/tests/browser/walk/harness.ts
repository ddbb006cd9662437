// The walk as a user reaches it, shared by the browser test and the bench:
// the real varnolt-server serving the built page, Debian's headless Chromium
// with WebGL drawn by SwiftShader, signed in through the outbox, the example
// set run once by the page itself; each walk page then opens the stored
// version and presses its "Walk it". A probe put in before the page's own
// script hears the dialog announce its stage and answers questions about
// the 3D view (where a label shows, what the ground shows under a marker).
import type { Page } from 'playwright-core';

import type { SiteModel } from '../../../engine/siteModel';
import { WALK_STAGE_EVENT } from '../../../walk/stageEvent';
import { runExample } from '../exampleRun';
import { signInThroughOutbox } from '../outboxSignIn';
import { storedFile, storedSets } from '../pageStore';
import { servePage } from '../server';
import { markTourSeen } from '../tourSeen';
import { installWalkProbe, type Breakage } from './probe';

export type { Breakage } from './probe';

export interface StoredExample {
  setId: string;
  name: string;
  // The version's site model as the page stored it (grid heights as stored).
  model: SiteModel;
  overlayPdf: Buffer;
}

export interface WalkPage {
  example: StoredExample;
  // A fresh page on the stored example with the walk open and its first
  // frame drawn; rejects when the browser has no WebGL.
  open(options?: { breakage?: Breakage; viewport?: { width: number; height: number } }): Promise<Page>;
  close(): Promise<void>;
}

interface StoredSet {
  id: string;
  name: string;
  versions: { n: number; site: SiteModel | null }[];
}

export async function openWalkPage(): Promise<WalkPage> {
  const served = await servePage('walk', {}, { webgl: true, acceptDownloads: true, viewport: { width: 1280, height: 720 } });
  try {
    await markTourSeen(served.context);
    const first = served.page;
    await signInThroughOutbox(first, served.origin, {
      name: 'Wes Walker',
      org_name: 'Walk Estimating',
      email: 'walk@example.com',
    });
    await runExample(first);
    const [set] = await storedSets<StoredSet>(first);
    const site = set?.versions[0]?.site;
    if (!site) throw new Error('the example run stored no site model');
    const example: StoredExample = {
      setId: set.id,
      name: set.name,
      model: site,
      overlayPdf: await storedFile(first, `${set.id}/v1/Overlay.pdf`),
    };
    await first.close();
    return {
      example,
      async open({ breakage = 'none', viewport } = {}) {
        const page = await served.context.newPage();
        await page.addInitScript(installWalkProbe, { breakage, stageEvent: WALK_STAGE_EVENT });
        if (viewport) await page.setViewportSize(viewport);
        await page.goto(served.origin);
        const missing = await page.evaluate(() => window.walk.webglMissing());
        if (missing) throw new Error(missing);
        await page.getByRole('button', { name: 'Walk it' }).click();
        await page.waitForFunction(() => window.walk.built());
        return page;
      },
      close: served.close,
    };
  } catch (e) {
    await served.close();
    throw e;
  }
}

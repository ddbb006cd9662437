// For browser tests of other things than the guided tour (which has a test
// of its own): its seen flag set before every page of the context loads, so
// the tour never opens over what they click and photograph.
import type { BrowserContext } from 'playwright-core';

export const TOUR_FLAG = 'tovikos.varnolt.tovikmarks.v1';

export const markTourSeen = (context: BrowserContext) =>
  context.addInitScript((key) => localStorage.setItem(key, 'done'), TOUR_FLAG);

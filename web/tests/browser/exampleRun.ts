// Runs the example set from the empty workspace's "Open Bramholt Lot F", as
// a newcomer does, and waits until the page has recorded its version.
import type { Page } from 'playwright-core';

// The whole run on a loaded machine: reading, markup, deliverables, walkthrough.
export const EXAMPLE_RUN_MS = 420_000;

// Starts the run and resolves once the rail shows it working; `finished`
// then waits for its end.
export async function startExampleRun(page: Page) {
  await page.getByRole('button', { name: 'Open Bramholt Lot F' }).click();
  await page.locator('.rail__item--on', { hasText: 'Working…' }).waitFor();
  return { finished: () => page.getByText('Working…').waitFor({ state: 'detached', timeout: EXAMPLE_RUN_MS }) };
}

export async function runExample(page: Page) {
  await (await startExampleRun(page)).finished();
}

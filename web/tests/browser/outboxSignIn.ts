// Signs a new user in as a newcomer does: asks the real server for a link
// and opens the one its outbox holds. Resolves with the account id the
// workspace then works for.
import type { Page } from 'playwright-core';

export async function signInThroughOutbox(
  page: Page,
  origin: string,
  who: { name: string; org_name: string; email: string },
): Promise<string> {
  const start = await fetch(`${origin}/api/start`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify({ ...who, seat_band: '1-2', ref: null }),
  });
  if (start.status !== 200) throw new Error(`/api/start answered ${start.status}`);
  const outbox = await fetch(`${origin}/outbox?to=${encodeURIComponent(who.email)}`);
  const { messages } = (await outbox.json()) as { messages: { link: string }[] };
  await page.goto(messages[messages.length - 1].link);
  const button = page.locator('.mc-who:not([data-account-id=""])');
  await button.waitFor();
  return (await button.getAttribute('data-account-id'))!;
}

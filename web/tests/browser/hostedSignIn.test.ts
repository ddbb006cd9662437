// Signing in at a hosted sign-in service on another origin, in headless
// Chromium: the page's server is pointed at it (--auth-url), and a second
// varnolt-server on another port plays it, answering the page's origin across
// origins as a hosted service does. The page's own API stays on the page's
// origin and the service's client calls go to the service. (The example
// set's run is signed in this way in workspaceViews.test.ts.)
import type { Request } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { servePage, type ServedPage } from './server';
import { markTourSeen } from './tourSeen';

const EXPIRED = 'That link has already been used or has expired. Send yourself a fresh one.';

describe('signing in at a hosted sign-in service on another origin', { timeout: 60_000 }, () => {
  let served: ServedPage;
  const requests: Request[] = [];

  beforeAll(async () => {
    served = await servePage('hosted', {}, {}, { hostedSignIn: true });
    await markTourSeen(served.context);
    served.page.on('request', (r) => requests.push(r));
  }, 120_000);

  afterAll(() => served?.close());

  // Each request the page made, as its origin and path.
  const sent = () => requests.map((r) => ({ origin: new URL(r.url()).origin, path: new URL(r.url()).pathname }));
  let link = '';

  it('signs up on the page and opens the mailed link, which the service signs in to the workspace', async () => {
    const { page, origin, authOrigin } = served;
    expect(authOrigin).not.toBe(origin);
    await page.goto(`${origin}/`);
    await page.getByLabel('Your name').fill('Ann Smith');
    await page.getByLabel('Email').fill('ann@example.com');
    await page.getByRole('button', { name: 'Send my link' }).click();
    await page.getByRole('heading', { name: 'Check your email.' }).waitFor();

    // The page's server mailed a link to itself, whose token the service takes.
    const outbox = await fetch(`${origin}/outbox?to=ann%40example.com`);
    const { messages } = (await outbox.json()) as { messages: { link: string }[] };
    expect(messages).toHaveLength(1);
    link = messages[0].link;
    expect(new URL(link).origin + new URL(link).pathname).toBe(`${origin}/welcome`);
    await page.goto(link);
    const who = page.locator('.mc-who:not([data-account-id=""])');
    await who.waitFor();
    expect(await who.getAttribute('data-account-id')).toBe(new URL(link).searchParams.get('account'));
    expect(await who.textContent()).toBe('Ann Smith');

    const calls = sent();
    for (const path of ['/api/config', '/api/start', '/api/accept']) {
      expect(
        calls.filter((c) => c.path === path).map((c) => c.origin),
        path,
      ).toContain(origin);
      expect(
        calls.some((c) => c.path === path && c.origin !== origin),
        path,
      ).toBe(false);
    }
    expect(calls.some((c) => c.origin === authOrigin && c.path === '/auth/v1/verify')).toBe(true);
    expect(calls.some((c) => c.origin === origin && c.path.startsWith('/auth/'))).toBe(false);
  });

  it('signs out at the service, and shows its refusal of the spent link', async () => {
    const { page, authOrigin } = served;
    await page.getByRole('button', { name: 'Sign out' }).click();
    await page.getByRole('button', { name: 'Send my link' }).waitFor();
    expect(sent().some((c) => c.origin === authOrigin && c.path === '/auth/v1/logout')).toBe(true);
    expect(await page.evaluate(() => localStorage.getItem('varnolt.auth'))).toBeNull();

    await page.getByRole('button', { name: 'I already have a link' }).click();
    await page.getByLabel('Link from the email').fill(link);
    await page.getByRole('button', { name: 'Open my workspace' }).click();
    expect(await page.getByRole('alert').textContent()).toBe(EXPIRED);
  });
});

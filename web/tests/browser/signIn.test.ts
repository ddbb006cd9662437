// Signing in, in headless Chromium against the real varnolt-server: the page
// is built with Vite and served by the server binary from the native build
// (VARNOLT_BIN, its bin folder), on a free loopback port with a fresh data folder.
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import type { BrowserContext, Page, Request } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { servePage, type ServedPage } from './server';

const shotsDir = process.env.VARNOLT_SCREENSHOTS; // when set, the card is photographed there

const TEXT = {
  expired: 'That link has already been used or has expired. Send yourself a fresh one.',
  notALink: "That doesn't look like the link from the email. Copy the whole link and paste it here.",
  noWorkspace: "We couldn't open that workspace.",
};

describe('signing in against the real server', { timeout: 60_000 }, () => {
  let served: ServedPage;
  let origin: string;
  let context: BrowserContext;
  let page: Page;

  beforeAll(async () => {
    served = await servePage('signin');
    ({ origin, context, page } = served);
  }, 120_000);

  afterAll(() => served?.close());

  // Asks the server for a link, as the form would, and reads it from the outbox.
  async function linkFor(email: string, name = 'Bob Jones'): Promise<string> {
    const res = await fetch(`${origin}/api/start`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ name, org_name: '', email, seat_band: '1-2', ref: null }),
    });
    expect(res.status).toBe(200);
    return newestLink(email);
  }
  async function newestLink(email: string): Promise<string> {
    const { messages } = (await (await fetch(`${origin}/outbox?to=${encodeURIComponent(email)}`)).json()) as {
      messages: { link: string }[];
    };
    return messages[messages.length - 1].link;
  }
  const storage = () =>
    page.evaluate(() => ({ auth: localStorage.getItem('varnolt.auth'), account: localStorage.getItem('varnolt.account') }));
  const signOutButton = () => page.getByRole('button', { name: 'Sign out' });
  const signedInAs = () => page.locator('.mc-who').textContent();
  async function pasteLink(text: string) {
    await page.getByLabel('Link from the email').fill(text);
    await page.getByRole('button', { name: 'Open my workspace' }).click();
  }
  async function shoot(name: string) {
    if (!shotsDir) return;
    await mkdir(shotsDir, { recursive: true });
    for (const width of [1280, 390]) {
      await page.setViewportSize({ width, height: width === 390 ? 844 : 900 });
      await page.screenshot({ path: join(shotsDir, `signin-${name}-${width}.png`), fullPage: true });
    }
    await page.setViewportSize({ width: 1280, height: 900 });
  }

  let annLink = '';

  it('posts the form in its order, then the link from the outbox signs in with a bearer-checked account', async () => {
    await page.goto(`${origin}/?ref=R42`);
    await page.getByRole('heading', { name: 'Drop in the plan set you’re bidding.' }).waitFor();
    await shoot('form');
    await page.getByLabel('Your name').fill('Ann Smith');
    await page.getByLabel('Email').fill('ann@example.com');
    await page.getByRole('button', { name: '3+' }).click();
    expect(await page.getByRole('button', { name: '3+' }).getAttribute('aria-pressed')).toBe('true');
    const [start] = await Promise.all([
      page.waitForRequest((r) => r.url().endsWith('/api/start')),
      page.getByRole('button', { name: 'Send my link' }).click(),
    ]);
    // Field order and values exactly, with Business left blank.
    expect(start.postData()).toBe('{"name":"Ann Smith","org_name":"","email":"ann@example.com","seat_band":"3+","ref":"R42"}');
    await page.getByRole('heading', { name: 'Check your email.' }).waitFor();
    expect(await page.locator('.signin__sub').textContent()).toBe(
      'We sent a link to ann@example.com. Open the link on this computer, or paste it here — no password.',
    );
    await shoot('link');

    annLink = await newestLink('ann@example.com');
    const account = new URL(annLink).searchParams.get('account');
    const accepted: Request[] = [];
    page.on('request', (r) => r.url().endsWith('/api/accept') && accepted.push(r));
    await pasteLink(`  ${annLink}\n`);
    await signOutButton().waitFor();
    expect(await signedInAs()).toBe('Ann Smith');

    const { auth, account: kept } = await storage();
    const session = JSON.parse(auth ?? '{}') as { access_token?: string };
    expect(session.access_token).toBeTruthy();
    expect(kept).toBe(account);
    expect(accepted).toHaveLength(1);
    expect(await accepted[0].headerValue('authorization')).toBe(`Bearer ${session.access_token}`);
    expect((await accepted[0].response())?.status()).toBe(200);
  });

  it('stays signed in across a reload', async () => {
    await page.reload();
    await signOutButton().waitFor();
    expect(await signedInAs()).toBe('Ann Smith');
    expect(await page.locator('.mc-who').getAttribute('data-account-id')).toBe(new URL(annLink).searchParams.get('account'));
  });

  it('signs out, clearing both keys', async () => {
    await signOutButton().click();
    await page.getByRole('button', { name: 'Send my link' }).waitFor();
    expect(await storage()).toEqual({ auth: null, account: null });
  });

  it('refuses the same link again, and text that is no link before sending anything', async () => {
    await page.getByRole('button', { name: 'I already have a link' }).click();
    await pasteLink(annLink);
    expect(await page.getByRole('alert').textContent()).toBe(TEXT.expired);

    const verifies: string[] = [];
    page.on('request', (r) => r.url().includes('/auth/v1/verify') && verifies.push(r.url()));
    await pasteLink('I clicked the link but nothing happened');
    expect(await page.getByRole('alert').textContent()).toBe(TEXT.notALink);
    expect(verifies).toEqual([]);
    expect(await storage()).toEqual({ auth: null, account: null });
  });

  it('completes a link the page was opened on, and replaces the address with "/"', async () => {
    await page.goto(await linkFor('ann@example.com'));
    await signOutButton().waitFor();
    expect(new URL(page.url()).pathname + new URL(page.url()).search).toBe('/');
    expect((await storage()).account).toBe(new URL(annLink).searchParams.get('account'));
  });

  it('asks before a link on "/welcome" replaces the session, and keeps it when told to', async () => {
    const bobLink = await linkFor('bob@example.com');
    await page.goto(bobLink);
    await page.getByRole('heading', { name: 'You’re signed in already.' }).waitFor();
    await page.getByRole('button', { name: 'Stay signed in' }).click();
    await signOutButton().waitFor();
    expect(await signedInAs()).toBe('Ann Smith');
    expect(new URL(page.url()).pathname).toBe('/');

    // The link was not spent: used on purpose, it signs Bob in to his own account.
    await page.goto(bobLink);
    await page.getByRole('button', { name: 'Use the link' }).click();
    await page.locator('.mc-who', { hasText: 'Bob Jones' }).waitFor();
    expect((await storage()).account).toBe(new URL(bobLink).searchParams.get('account'));
  });

  it('keeps no account id when the account is not the user\u2019s, and shows a spent "/welcome" link\u2019s message', async () => {
    await signOutButton().click();
    await page.getByRole('button', { name: 'Send my link' }).waitFor();
    // Carol's token with Ann's account: the session opens, the account does not.
    const carol = new URL(await linkFor('carol@example.com', 'Carol'));
    carol.searchParams.set('account', new URL(annLink).searchParams.get('account')!);
    await page.getByRole('button', { name: 'I already have a link' }).click();
    await pasteLink(carol.search);
    expect(await page.getByRole('alert').textContent()).toBe(TEXT.noWorkspace);
    const kept = await storage();
    expect(kept.auth).toBeTruthy();
    expect(kept.account).toBeNull();
    await page.reload();
    await signOutButton().waitFor();
    expect(await page.locator('.mc-who').getAttribute('data-account-id')).toBe('');

    await signOutButton().click();
    await page.getByRole('button', { name: 'Send my link' }).waitFor();
    await page.goto(annLink);
    expect(await page.locator('.toast').textContent()).toBe(TEXT.expired);
    expect(new URL(page.url()).pathname).toBe('/');
    await page.getByRole('button', { name: 'Send my link' }).waitFor();
  });

  it('tells the desktop user to paste the link', async () => {
    const desktop = await context.newPage();
    await desktop.addInitScript(() => Object.assign(window, { shellBridge: {} }));
    await desktop.goto(`${origin}/`);
    await desktop.getByRole('button', { name: 'I already have a link' }).click();
    expect(await desktop.locator('.signin__sub').textContent()).toBe(
      'Copy the link from the email and paste it here — no password.',
    );
    await desktop.close();
  });

  it('shows the offline card when "/api/config" fails, and "Try again" recovers', async () => {
    await page.route('**/api/config', (route) => route.fulfill({ status: 503, body: '' }));
    await page.goto(`${origin}/`);
    await page.getByRole('heading', { name: 'Can’t reach Tovik OS.' }).waitFor();
    expect(await page.locator('.signin__sub').textContent()).toBe(
      'Varnolt signs you in over the internet the first time. Check the connection, then try again.',
    );
    await page.unroute('**/api/config');
    await page.getByRole('button', { name: 'Try again' }).click();
    await page.getByRole('button', { name: 'Send my link' }).waitFor();
  });
});

// The backend client with a stand-in fetch and storage; the real server and
// browser are exercised in tests/browser/signIn.test.ts.
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

class MemoryStorage {
  items = new Map<string, string>();
  getItem(k: string) {
    return this.items.get(k) ?? null;
  }
  setItem(k: string, v: string) {
    this.items.set(k, String(v));
  }
  removeItem(k: string) {
    this.items.delete(k);
  }
}

type Answer = { status: number; body: string } | Error;
let answers: Answer[];
let calls: { url: string; init?: RequestInit }[];

beforeEach(() => {
  vi.resetModules();
  answers = [];
  calls = [];
  vi.stubGlobal('localStorage', new MemoryStorage());
  vi.stubGlobal('sessionStorage', new MemoryStorage());
  // The client's realtime part wants a WebSocket class (Node.js 20 has none); it never connects here.
  vi.stubGlobal('WebSocket', class {});
  vi.stubGlobal('fetch', async (url: string, init?: RequestInit) => {
    calls.push({ url: String(url), init });
    const a = answers.shift() ?? { status: 500, body: '' };
    if (a instanceof Error) throw a;
    return new Response(a.body, { status: a.status });
  });
});
afterEach(() => vi.unstubAllGlobals());

const request = { name: 'Ann', org_name: '', email: 'ann@example.com', seat_band: '1-2', ref: null } as const;

describe('requestSignInLink', () => {
  it.each([
    ['200 with ok true', { status: 200, body: '{"ok":true}' }, true],
    ['200 with ok false', { status: 200, body: '{"ok":false}' }, false],
    ['200 with ok "true" (a text)', { status: 200, body: '{"ok":"true"}' }, false],
    ['200 with a body that is not JSON', { status: 200, body: '<html>' }, false],
    ['200 with JSON null', { status: 200, body: 'null' }, false],
    ['400 with ok true', { status: 400, body: '{"ok":true}' }, false],
  ])('%s gives %s', async (_what, answer, want) => {
    answers.push(answer);
    const { requestSignInLink } = await import('./backend');
    expect(await requestSignInLink(request)).toBe(want);
    expect(calls[0].url).toBe('/api/start');
    expect(calls[0].init?.body).toBe('{"name":"Ann","org_name":"","email":"ann@example.com","seat_band":"1-2","ref":null}');
    expect(new Headers(calls[0].init?.headers).get('authorization')).toBeNull();
  });

  it('rejects when the API is out of reach', async () => {
    answers.push(new TypeError('Failed to fetch'));
    const { requestSignInLink } = await import('./backend');
    await expect(requestSignInLink(request)).rejects.toThrow();
  });
});

describe('getSupabase', () => {
  it('fetches the configuration again after a failure and not after a success', async () => {
    answers.push({ status: 503, body: '' });
    const { getSupabase, MESSAGES } = await import('./backend');
    await expect(getSupabase()).rejects.toThrow(MESSAGES.offline);
    answers.push({ status: 200, body: '{"supabaseUrl":"http://127.0.0.1:9","anonKey":"k"}' });
    const first = await getSupabase();
    expect(await getSupabase()).toBe(first);
    expect(calls.map((c) => c.url)).toEqual(['/api/config', '/api/config']);
  });

  it('refuses an answer that is not a configuration', async () => {
    answers.push({ status: 200, body: '{"supabaseUrl":42}' });
    const { getSupabase } = await import('./backend');
    await expect(getSupabase()).rejects.toThrow('could not be read');
  });
});

describe('acceptSignInLink', () => {
  it('refuses a text without a token before anything is sent, keeping the account id', async () => {
    localStorage.setItem('varnolt.account', 'kept');
    const { acceptSignInLink, MESSAGES } = await import('./backend');
    for (const text of ['garbage', 'https://app.example.com/welcome?account=a', '?t=']) {
      expect(await acceptSignInLink(text)).toEqual({ ok: false, message: MESSAGES.notALink });
    }
    expect(calls).toEqual([]);
    expect(localStorage.getItem('varnolt.account')).toBe('kept');
  });

  it('forgets the kept account id first, even when the service is out of reach', async () => {
    localStorage.setItem('varnolt.account', 'earlier-user');
    answers.push(new TypeError('Failed to fetch'));
    const { acceptSignInLink } = await import('./backend');
    await expect(acceptSignInLink('?t=abc&account=a')).rejects.toThrow();
    expect(localStorage.getItem('varnolt.account')).toBeNull();
  });
});

describe('signOut', () => {
  it('removes both keys even when the service is out of reach', async () => {
    localStorage.setItem('varnolt.account', 'a');
    localStorage.setItem('varnolt.auth', '{"access_token":"x"}');
    answers.push(new TypeError('Failed to fetch'));
    const { signOut } = await import('./backend');
    await signOut();
    expect(localStorage.getItem('varnolt.account')).toBeNull();
    expect(localStorage.getItem('varnolt.auth')).toBeNull();
  });
});

describe('the referral code', () => {
  it.each([
    ['the address wins and replaces the stored code', '?ref=ADDR', 'OLD', 'ADDR', 'ADDR'],
    ['without one in the address the stored code is sent', '', 'OLD', 'OLD', 'OLD'],
    ['an empty parameter is sent as empty and not stored', '?ref=', 'OLD', '', 'OLD'],
    ['with neither it is null', '?x=1', null, null, null],
  ])('%s', async (_what, search, stored, sent, kept) => {
    if (stored) sessionStorage.setItem('varnolt.ref', stored);
    const { readReferral } = await import('./referral');
    expect(readReferral(search)).toBe(sent);
    expect(sessionStorage.getItem('varnolt.ref')).toBe(kept);
  });

  it('is null when storage fails', async () => {
    vi.stubGlobal('sessionStorage', {
      getItem: () => {
        throw new Error('denied');
      },
    });
    const { readReferral } = await import('./referral');
    expect(readReferral('')).toBeNull();
  });
});

// The page's side of signing in: the client of the web application's own API
// (on apiOrigin) and of the sign-in service, which checks the one-time link
// and issues the session. Everything runs on the page's main thread.
import { createClient, isAuthRetryableFetchError, type Session, type SupabaseClient } from '@supabase/supabase-js';

import { apiOrigin } from '../shared/bridge';
import { linkParams } from './linkParams';

/** The answer of "/api/config". */
export interface AppConfig {
  supabaseUrl: string;
  anonKey: string;
}

/** The body of "/api/start", its fields in this order. */
export interface SignInLinkRequest {
  name: string;
  org_name: string;
  email: string;
  seat_band: '1-2' | '3+';
  ref: string | null;
}

export type SignInLinkResult = { ok: true } | { ok: false; message: string };

export interface SignedInAccount {
  account_id: string;
  owner_name: string;
  org_name: string;
}

/** Where the client keeps the session. */
export const AUTH_STORAGE_KEY = 'varnolt.auth';
/** Where the account id of the last completed link is kept, beside the session. */
export const ACCOUNT_STORAGE_KEY = 'varnolt.account';

export const MESSAGES = {
  offline: "Can't reach Tovik OS right now. Check the connection and try again.",
  notALink: "That doesn't look like the link from the email. Copy the whole link and paste it here.",
  expired: 'That link has already been used or has expired. Send yourself a fresh one.',
  noWorkspace: "We couldn't open that workspace.",
  notSent: "That didn't go through. Check the address and try once more.",
} as const;

let client: Promise<SupabaseClient> | null = null;

async function createBackend(): Promise<SupabaseClient> {
  const res = await fetch(`${apiOrigin}/api/config`);
  if (!res.ok) throw new Error(MESSAGES.offline);
  const config = (await res.json()) as Partial<AppConfig> | null;
  if (typeof config?.supabaseUrl !== 'string' || typeof config.anonKey !== 'string') {
    throw new Error('The backend configuration could not be read.');
  }
  return createClient(config.supabaseUrl, config.anonKey, {
    auth: {
      persistSession: true,
      storageKey: AUTH_STORAGE_KEY,
      // Links are completed by acceptSignInLink alone, never from the address.
      detectSessionInUrl: false,
      autoRefreshToken: true,
    },
  });
}

/** The backend client, created on the first successful call and kept; a failed call keeps nothing. */
export function getSupabase(): Promise<SupabaseClient> {
  if (!client) {
    client = createBackend();
    client.catch(() => {
      client = null;
    });
  }
  return client;
}

export async function currentSession(): Promise<Session | null> {
  const { data } = await (await getSupabase()).auth.getSession();
  return data.session ?? null;
}

/** A JSON POST to the API, with the session's bearer token when there is one; the response unread. */
export async function postApi(path: string, body: unknown): Promise<Response> {
  const session = await currentSession();
  const headers: Record<string, string> = { 'Content-Type': 'application/json' };
  if (session?.access_token) headers.Authorization = `Bearer ${session.access_token}`;
  return fetch(`${apiOrigin}${path}`, { method: 'POST', headers, body: JSON.stringify(body) });
}

/** True when the link is on its way. A network failure rejects. */
export async function requestSignInLink(request: SignInLinkRequest): Promise<boolean> {
  const res = await fetch(`${apiOrigin}/api/start`, {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: JSON.stringify(request),
  });
  let answer: unknown;
  try {
    answer = await res.json();
  } catch {
    answer = {};
  }
  return res.ok && typeof answer === 'object' && answer !== null && (answer as { ok?: unknown }).ok === true;
}

function forgetAccount(): void {
  try {
    localStorage.removeItem(ACCOUNT_STORAGE_KEY);
  } catch {
    // storage refused: nothing was kept
  }
}

/**
 * Completes a sign-in link (the whole link or its query). The kept account id
 * goes first, whatever happens next, so a new session never opens the plan
 * sets of the one before. Rejects when the service or the API is out of reach.
 */
export async function acceptSignInLink(text: string): Promise<SignInLinkResult> {
  const params = linkParams(text);
  const token = params.get('t');
  if (!token) return { ok: false, message: MESSAGES.notALink };
  forgetAccount();
  const supabase = await getSupabase();
  const { error } = await supabase.auth.verifyOtp({ token_hash: token, type: 'magiclink' });
  if (error) {
    if (isAuthRetryableFetchError(error)) throw error;
    return { ok: false, message: MESSAGES.expired };
  }
  const account = params.get('account');
  const res = await postApi('/api/accept', { account_id: account });
  if (!res.ok) return { ok: false, message: MESSAGES.noWorkspace };
  if (account !== null) localStorage.setItem(ACCOUNT_STORAGE_KEY, account);
  return { ok: true };
}

/** Ends the session; the kept account id goes first, and both keys go even when the service is out of reach. */
export async function signOut(): Promise<void> {
  forgetAccount();
  try {
    const { error } = await (await getSupabase()).auth.signOut({ scope: 'local' });
    if (!error) return;
  } catch {
    // out of reach: forget the session here all the same
  }
  try {
    localStorage.removeItem(AUTH_STORAGE_KEY);
  } catch {
    // storage refused
  }
}

/** The signed-in account, or null when nobody is signed in. */
export async function currentAccount(): Promise<SignedInAccount | null> {
  const session = await currentSession();
  if (!session) return null;
  let accountId: string;
  try {
    accountId = localStorage.getItem(ACCOUNT_STORAGE_KEY) ?? '';
  } catch {
    accountId = '';
  }
  const meta = (session.user?.user_metadata ?? {}) as Record<string, unknown>;
  const text = (v: unknown) => (typeof v === 'string' ? v : '');
  return { account_id: accountId, owner_name: text(meta.name), org_name: text(meta.org_name) };
}

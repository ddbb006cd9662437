export const REF_STORAGE_KEY = 'varnolt.ref';

/**
 * The referral code: the address's `ref` parameter when present, else the one
 * kept for the browser session, else null (also when storage fails). A
 * non-empty code is kept for the session.
 */
export function readReferral(search: string = typeof location === 'undefined' ? '' : location.search): string | null {
  let code: string | null;
  try {
    code = new URLSearchParams(search).get('ref') ?? sessionStorage.getItem(REF_STORAGE_KEY);
  } catch {
    return null;
  }
  if (code) {
    try {
      sessionStorage.setItem(REF_STORAGE_KEY, code);
    } catch {
      // kept for this request only
    }
  }
  return code;
}

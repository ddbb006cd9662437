/**
 * The query parameters of a sign-in link as the user pasted it: an absolute
 * URL of any scheme (the hosted "/welcome" link, a varnolt:// link), or else
 * a bare query with or without its leading "?". White space around the text
 * is ignored.
 */
export function linkParams(text: string): URLSearchParams {
  const trimmed = text.trim();
  try {
    return new URL(trimmed).searchParams;
  } catch {
    // One "?" goes; the "&" in front stops the parser from dropping a second.
    return new URLSearchParams('&' + (trimmed.startsWith('?') ? trimmed.slice(1) : trimmed));
  }
}

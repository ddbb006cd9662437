// Whether the page runs in the desktop shell, and where the web application's
// API lives. (The desktop operations join this file with the shell's work.)

declare global {
  interface Window {
    shellBridge?: unknown;
  }
}

/** True when the shell has placed its bridge in the window; decided once, at load. */
export const isDesktop: boolean = typeof window !== 'undefined' && 'shellBridge' in window;

/**
 * The origin put in front of the API's paths: on the desktop the hosted
 * application's origin (a setting, VITE_HOSTED_APP_ORIGIN at build time,
 * scheme and host with no trailing "/"); in a browser the empty text, so the
 * paths go to the page's own origin.
 */
export const apiOrigin: string = isDesktop
  ? String(import.meta.env.VITE_HOSTED_APP_ORIGIN ?? (typeof location !== 'undefined' ? location.origin : '')).replace(
      /\/+$/,
      '',
    )
  : '';

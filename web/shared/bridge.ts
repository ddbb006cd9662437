// The page's one place that knows whether it runs inside the desktop shell
// or in an ordinary browser. On the desktop the operations below call the
// shell through `shellBridge`; the code for those calls (shellCalls.ts) is
// loaded on first use and never in a browser.

/** The object the desktop shell places in its window's top page. */
export interface ShellBridge {
  invoke(command: string, args?: Record<string, unknown>, options?: unknown): Promise<unknown>;
}

declare global {
  interface Window {
    shellBridge?: ShellBridge;
  }
}

/** True inside the desktop shell, which places shellBridge in its window; decided once, when this module loads. */
export const isDesktop: boolean = typeof window !== 'undefined' && 'shellBridge' in window;

/**
 * The origin put in front of the web application's API paths: on the desktop
 * the hosted application's origin (a setting, VITE_HOSTED_APP_ORIGIN at build
 * time, else the page's own, which is the hosted origin there), written as
 * scheme and host with no trailing "/"; in a browser the empty text, so that
 * the paths go to the page's own origin.
 */
export const apiOrigin: string = isDesktop
  ? String(import.meta.env.VITE_HOSTED_APP_ORIGIN ?? (typeof location !== 'undefined' ? location.origin : '')).replace(/\/+$/, '')
  : '';

/** One file handed to writeDeliverables: its name and its content. */
export interface DeliverableContent {
  name: string;
  bytes: Uint8Array;
}

export const DELIVERABLE_MIME: Readonly<Record<string, string>> = {
  'Overlay.pdf': 'application/pdf',
  'Schedule.xlsx': 'application/vnd.openxmlformats-officedocument.spreadsheetml.sheet',
  'Discrepancies.md': 'text/markdown',
  'Summary.pdf': 'application/pdf',
  'Walkthrough.mp4': 'video/mp4',
};

/** How long a download's object URL stays valid after the click. */
export const DOWNLOAD_REVOKE_MS = 30_000;
const MAX_FOLDER_CHARS = 80;
/** How many "<name> (k)" folders writeDeliverables tries before it gives up. */
const MAX_NAME_TWINS = 100;

// Characters no folder name may hold on any of the systems the files end up
// on, control characters included.
// eslint-disable-next-line no-control-regex -- the control characters are what it finds
const FORBIDDEN_RUN = /[\\/:*?"<>|\u0000-\u001f\u007f]+/g;
// Names Windows reserves for devices, also with an extension ("nul.txt").
const RESERVED_STEM = /^(con|prn|aux|nul|com[1-9]|lpt[1-9])$/i;

/**
 * A plan-set name made safe as one folder name: forbidden characters and
 * white space become single spaces, the ends are trimmed, the result is cut
 * to 80 characters, trailing dots and spaces go (so "." and ".." never
 * reach the file system), a reserved device name gets a "_" after its stem,
 * and "Plan set" stands for an empty result.
 */
export function safeFolderName(name: string): string {
  const collapsed = name.replace(FORBIDDEN_RUN, ' ').replace(/\s+/g, ' ').trim();
  // Cut by code points so that no surrogate pair is split.
  const cut = Array.from(collapsed).slice(0, MAX_FOLDER_CHARS).join('');
  const bare = cut.replace(/[. ]+$/, '');
  if (bare === '') return 'Plan set';
  const dot = bare.indexOf('.');
  const stem = dot < 0 ? bare : bare.slice(0, dot);
  return RESERVED_STEM.test(stem) ? `${stem}_${bare.slice(stem.length)}` : bare;
}

type ShellCalls = typeof import('./shellCalls');
let shellCalls: Promise<ShellCalls> | undefined;

function loadShell(): Promise<ShellCalls> {
  if (!shellCalls) {
    shellCalls = import('./shellCalls');
    shellCalls.catch(() => (shellCalls = undefined)); // a later call may try again
  }
  return shellCalls;
}

/**
 * Writes a run's files into "<deliverables folder>/<plan set>/v<n>" and
 * answers that folder; null in a browser. A later version of a set goes
 * beside its earlier one: `earlierFolder` (the folder an earlier version was
 * written to) names the set's folder, tried first. The version folder is
 * always a new one: when it exists already (another plan set of the same
 * folder-safe name, or an earlier attempt), "<plan set> (2)" and so on is
 * used instead, so no earlier file is ever replaced. Rejects with the
 * shell's error at the first failing step; files written before it stay.
 */
export async function writeDeliverables(
  planSetName: string,
  version: number,
  files: readonly DeliverableContent[],
  earlierFolder: string | null = null,
): Promise<string | null> {
  if (!isDesktop) return null;
  const shell = await loadShell();
  const root = await shell.deliverablesDir();
  const sep = root.includes('\\') ? '\\' : '/';
  const name = safeFolderName(planSetName);
  const setFolders = Array.from({ length: MAX_NAME_TWINS }, (_, i) => root + sep + (i === 0 ? name : `${name} (${i + 1})`));
  const beside = earlierFolder
    ? earlierFolder.slice(0, Math.max(earlierFolder.lastIndexOf('/'), earlierFolder.lastIndexOf('\\')))
    : '';
  if (beside) setFolders.unshift(beside);
  for (const setFolder of setFolders) {
    const folder = setFolder + sep + `v${version}`;
    await shell.makeFolder(setFolder, true);
    if (!(await shell.makeFolder(folder, false))) continue;
    for (const file of files) await shell.writeFile(folder + sep + file.name, file.bytes);
    return folder;
  }
  throw new Error(`Every folder for "${name}" v${version} is taken.`);
}

/** Shows a written folder or file in the system's file manager (desktop only). */
export async function revealInFolder(path: string): Promise<void> {
  if (!isDesktop) return;
  await (await loadShell()).revealItem(path);
}

/**
 * Saves bytes under a suggested file name: the save dialog and a file write
 * on the desktop (a cancelled dialog writes nothing), a download in a browser.
 */
export async function saveBytes(
  suggestedName: string,
  bytes: Uint8Array,
  contentType = 'application/octet-stream',
): Promise<void> {
  if (isDesktop) {
    const shell = await loadShell();
    const path = await shell.saveDialog(suggestedName);
    if (path !== null) await shell.writeFile(path, bytes);
    return;
  }
  const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type: contentType }));
  const link = document.createElement('a');
  link.href = url;
  link.download = suggestedName;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), DOWNLOAD_REVOKE_MS);
}

/** Opens an outside link: the system's default handler on the desktop, a new browsing context in a browser. */
export async function openExternal(url: string): Promise<void> {
  if (isDesktop) {
    await (await loadShell()).openUrl(url);
    return;
  }
  window.open(url, '_blank', 'noopener');
}

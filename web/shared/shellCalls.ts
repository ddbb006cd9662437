// The page's calls of the desktop shell, loaded by bridge.ts on first use on
// the desktop only. Each answers the shell's answer or rejects with an Error
// whose message is the shell's error text.
import type { ShellBridge } from './bridge';

function bridge(): ShellBridge {
  const b = window.shellBridge;
  if (!b) throw new Error('The desktop shell is not available.');
  return b;
}

async function invoke<T>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  try {
    return (await bridge().invoke(command, args)) as T;
  } catch (e) {
    throw e instanceof Error ? e : new Error(String(e));
  }
}

/** The deliverables folder (Documents/Varnolt), made when missing. */
export const deliverablesDir = () => invoke<string>('deliverables_dir');

/** Makes a folder (with its parents when asked); answers true when this call made it, false when it was there. */
export const makeFolder = (path: string, recursive: boolean) => invoke<boolean>('fs.mkdir', { path, recursive });

/** Creates or replaces the file so that it holds exactly these bytes. */
export const writeFile = (path: string, bytes: Uint8Array) => invoke<null>('fs.write_file', { path, bytes });

/** The native save dialog; the chosen path, or null when cancelled. */
export const saveDialog = (defaultPath: string) => invoke<string | null>('dialog.save', { defaultPath });

/** Hands a web, mail or phone link to the system's default handler. */
export const openUrl = (url: string) => invoke<null>('opener.open_url', { url });

/** Shows the item selected in its folder in the system's file manager. */
export const revealItem = (path: string) => invoke<null>('opener.reveal_item_in_dir', { paths: [path] });

// The workspace's window-wide listeners, while it is shown: a drag carrying
// files raises the drop veil and a drop hands its first file to the intake;
// the keys open the file picker and switch tabs. `setTab` is best stable: a
// new one adds the key listener anew.
import { useEffect, useRef, useState, type RefObject } from 'react';

import type { WorkspaceTab } from './workspaceState';

const KEY_TABS: Record<string, WorkspaceTab> = { '1': 'overlay', '2': 'conflicts', '3': 'schedule', '?': 'help' };

/** Whether a drag carrying files is over the window; a drop goes to `accept`. */
export function useWindowDrop(accept: (file: File) => Promise<void>): boolean {
  const [veil, setVeil] = useState(false);
  useEffect(() => {
    const over = (e: DragEvent) => {
      if (!e.dataTransfer || !Array.from(e.dataTransfer.types).includes('Files')) return;
      e.preventDefault();
      setVeil(true);
    };
    const leave = (e: DragEvent) => {
      if (e.relatedTarget === null) setVeil(false);
    };
    const drop = (e: DragEvent) => {
      e.preventDefault();
      setVeil(false);
      const file = e.dataTransfer?.files[0];
      if (file) void accept(file);
    };
    window.addEventListener('dragover', over);
    window.addEventListener('dragleave', leave);
    window.addEventListener('drop', drop);
    return () => {
      window.removeEventListener('dragover', over);
      window.removeEventListener('dragleave', leave);
      window.removeEventListener('drop', drop);
    };
  }, [accept]);
  return veil;
}

/**
 * "n" opens the picker, "1" to "3" and "?" switch tabs; not from inside a
 * field, and not while the walk covers the workspace.
 */
export function useWorkspaceKeys(
  picker: RefObject<HTMLInputElement | null>,
  setTab: (tab: WorkspaceTab) => void,
  walkOpen: boolean,
) {
  const walkOpenNow = useRef(walkOpen); // read by the listener, which is added once
  walkOpenNow.current = walkOpen;
  useEffect(() => {
    const key = (e: KeyboardEvent) => {
      if (e.target instanceof Element && e.target.closest('input, select, textarea')) return;
      if (walkOpenNow.current) return; // the workspace's keys would act behind the walk
      if (e.key === 'n' && !e.metaKey && !e.ctrlKey) picker.current?.click();
      else if (Object.hasOwn(KEY_TABS, e.key)) setTab(KEY_TABS[e.key]);
    };
    window.addEventListener('keydown', key);
    return () => window.removeEventListener('keydown', key);
  }, [picker, setTab]);
}

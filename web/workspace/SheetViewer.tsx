// The sheet viewer of the Overlay tab. Interim: says which sheet and spot the
// workspace points at, and that "Overlay.pdf" can be saved from the panel.
import { fixed1 } from './format';
import type { SheetFocus } from './workspaceState';

export interface SheetViewerProps {
  bytes: Uint8Array | null;
  indexCount: number;
  sheetLabels: readonly string[];
  focus: SheetFocus | null;
}

export function SheetViewer({ bytes, sheetLabels, focus }: SheetViewerProps) {
  return (
    <section className="viewer" aria-label="Overlay" data-loaded={bytes ? 'yes' : 'no'}>
      <p className="meta">
        The marked-up sheets open here in a later build; save a copy of Overlay.pdf from the panel on the right.
      </p>
      {focus && (
        <p className={`viewer__focus viewer__focus--${focus.tone}`}>
          {sheetLabels[focus.page] ?? `Page ${focus.page + 1}`} · {fixed1(focus.inX)} in right, {fixed1(focus.inY)} in down
        </p>
      )}
    </section>
  );
}

// The Conflicts tab. Interim: one line per conflict to pick it, and its first
// place to show on the sheet.
import type { Conflict, Location } from '../engine/records';

export interface ConflictsViewProps {
  conflicts: readonly Conflict[];
  name: string;
  sheets: number;
  onPick: (c: Conflict) => void;
  onShow: (loc: Location) => void;
  selected: string | null;
}

export function ConflictsView({ conflicts, onPick, onShow, selected }: ConflictsViewProps) {
  if (conflicts.length === 0) return <p className="meta">No conflicts between the sheets.</p>;
  return (
    <ol className="conflicts">
      {conflicts.map((c) => {
        const first = c.values[0]?.locs[0];
        return (
          <li key={c.id} className={`conflict${c.id === selected ? ' conflict--on' : ''}`}>
            <button type="button" className="linkbtn" aria-pressed={c.id === selected} onClick={() => onPick(c)}>
              <span className="cid">{c.id}</span> {c.headline}
            </button>
            {first && (
              <button type="button" className="linkbtn" onClick={() => onShow(first)}>
                Show on sheet
              </button>
            )}
          </li>
        );
      })}
    </ol>
  );
}

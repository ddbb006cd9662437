// The Schedule tab. Interim: one line per counted item, to pick it.
import type { TakeoffItem } from '../engine/records';

export interface ScheduleViewProps {
  items: readonly TakeoffItem[];
  onPick: (item: TakeoffItem) => void;
  selected: number | null;
}

export function ScheduleView({ items, onPick, selected }: ScheduleViewProps) {
  if (items.length === 0) return <p className="meta">Nothing was counted on these sheets.</p>;
  return (
    <ul className="sched">
      {items.map((item) => (
        <li key={item.n} className={item.n === selected ? 'on' : undefined}>
          <button type="button" className="linkbtn" aria-pressed={item.n === selected} onClick={() => onPick(item)}>
            {item.n}. {item.mark || item.key} — {item.description} · {item.quantityKnown ? item.quantity : '?'} {item.unit}
          </button>
        </li>
      ))}
    </ul>
  );
}

// The Schedule tab: one table row per counted item in the result's order.
// A click on a row, or Enter while it has the keyboard focus, picks it. A
// quantity the plans do not state reads so, never as 0.
import type { TakeoffItem } from '../engine/records';
import type { Vocabulary } from '../shared/vocabulary';
import { CategorySwatch } from './CategorySwatch';
import { enUs } from './format';
import { useVocabulary } from './useVocabulary';
import './ScheduleView.css';

export interface ScheduleViewProps {
  items: readonly TakeoffItem[];
  onPick: (item: TakeoffItem) => void;
  selected: number | null;
}

export const NOT_STATED = 'not stated';

const COLUMNS = ['#', 'Mark', 'Type', 'Description', 'Dimensions', 'Spec', 'Qty', 'Unit', 'Status', 'Sheet'];

export function ScheduleView({ items, onPick, selected }: ScheduleViewProps) {
  const vocabulary = useVocabulary();
  return (
    <div className="sched" data-section="schedule">
      <table>
        <thead>
          <tr>
            {COLUMNS.map((c) => (
              <th key={c} className={c === 'Qty' ? 'r' : undefined}>
                {c}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {items.map((item) => (
            <ScheduleRow key={item.n} item={item} on={item.n === selected} onPick={onPick} vocabulary={vocabulary} />
          ))}
        </tbody>
      </table>
    </div>
  );
}

function ScheduleRow({
  item,
  on,
  onPick,
  vocabulary,
}: {
  item: TakeoffItem;
  on: boolean;
  onPick: (item: TakeoffItem) => void;
  vocabulary: Vocabulary | null;
}) {
  const classes = [item.status === 'VERIFY' && 'verify', on && 'on'].filter(Boolean).join(' ');
  return (
    <tr
      className={classes || undefined}
      tabIndex={0}
      aria-selected={on}
      data-n={item.n}
      onClick={() => onPick(item)}
      onKeyDown={(e) => {
        if (e.key === 'Enter') onPick(item);
      }}
    >
      <td className="num">{item.n}</td>
      <td className="nowrap">{item.mark}</td>
      <td className="nowrap">
        <CategorySwatch vocabulary={vocabulary} category={item.category} />
      </td>
      <td className="sched__desc">{item.description}</td>
      <td>{item.dimensions}</td>
      <td>{item.spec}</td>
      <td className={`num r${item.quantityKnown ? '' : ' sched__unknown'}`}>
        {item.quantityKnown ? enUs(item.quantity) : NOT_STATED}
      </td>
      <td>{item.unit}</td>
      <td>{item.status === 'VERIFY' ? <span className="verify-tag">VERIFY</span> : 'Counted'}</td>
      <td>{item.sheets.join(', ')}</td>
    </tr>
  );
}

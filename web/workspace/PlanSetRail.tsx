// The rail: the account's plan sets, newest first, each with its date, sheets
// and conflicts; the run going on as a working entry; the shown set's version
// chips; and, on a narrow screen, the list header with "+ New plan set".
import type { PlanSet } from '../runs/planSetStore';
import { countText } from './format';
import type { RunState } from './intake';
import { PhoneListHeader } from './PhoneBars';
import { planSetCount, railMeta } from './workspaceState';

export interface PlanSetRailProps {
  sets: readonly PlanSet[];
  run: RunState | null;
  shownSetId: string | null;
  shownN: number | null;
  onNew(): void;
  onChooseSet(id: string): void;
  onChooseVersion(n: number): void;
}

export function PlanSetRail({ sets, run, shownSetId, shownN, onNew, onChooseSet, onChooseVersion }: PlanSetRailProps) {
  return (
    <nav className="app__rail" data-tovik="rail" aria-label="Plan sets">
      <div className="mc-phone-only">
        <PhoneListHeader
          title="Plan sets"
          summary={planSetCount(sets.length)}
          action={
            <button type="button" className="btn btn--primary mc-keep" disabled={!!run} onClick={onNew}>
              + New plan set
            </button>
          }
          note={null}
        />
      </div>
      <h2 className="rail__h">Plan sets</h2>
      {run && (
        <div className="rail__item rail__item--on">
          <span className="rail__name">{run.name}</span>
          <span className="rail__meta">Working…</span>
        </div>
      )}
      {sets.length === 0 && !run && <p className="rail__empty">Nothing here yet.</p>}
      {sets.map((s) => {
        const meta = railMeta(s);
        const isShown = s.id === shownSetId;
        return (
          <div key={s.id}>
            <button
              type="button"
              className={`rail__item${isShown && !run ? ' rail__item--on' : ''}`}
              onClick={() => onChooseSet(s.id)}
            >
              <span className="rail__name">{s.name}</span>
              <span className="rail__meta">
                {meta.date} · {countText(meta.sheets, 'sheet')} ·{' '}
                <span className={meta.conflicts ? 't-flag' : undefined}>{countText(meta.conflicts, 'conflict')}</span>
              </span>
            </button>
            {isShown && s.versions.length > 1 && (
              <div className="rail__versions">
                {s.versions.map((v) => (
                  <button
                    type="button"
                    key={v.n}
                    className={`chip${v.n === shownN ? ' chip--on' : ''}`}
                    onClick={() => onChooseVersion(v.n)}
                  >
                    v{v.n}
                  </button>
                ))}
              </div>
            )}
          </div>
        );
      })}
    </nav>
  );
}

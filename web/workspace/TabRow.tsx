// The tab row over a shown result: Overlay, Conflicts and Schedule with their
// counts, "Walk it" for a version with a site model, and the version's line.
import type { TakeoffResult } from '../engine/records';
import type { PlanSet, PlanSetVersion } from '../runs/planSetStore';
import { countText, formatElapsed } from './format';
import type { WorkspaceTab } from './workspaceState';

const TABS: [WorkspaceTab, string][] = [
  ['overlay', 'Overlay'],
  ['conflicts', 'Conflicts '],
  ['schedule', 'Schedule '],
];

export interface TabRowProps {
  tab: WorkspaceTab;
  set: PlanSet;
  version: PlanSetVersion;
  result: TakeoffResult;
  onTab(tab: WorkspaceTab): void;
  onWalk(): void;
}

export function TabRow({ tab, set, version, result, onTab, onWalk }: TabRowProps) {
  return (
    <div className="tabs" role="tablist" data-tovik="tabs">
      {TABS.map(([key, label]) => (
        <button type="button" role="tab" className="tab" key={key} aria-selected={tab === key} onClick={() => onTab(key)}>
          {label}
          {key === 'conflicts' && (
            <span className={`count${result.conflicts.length ? ' count--flag' : ''}`}>{result.conflicts.length}</span>
          )}
          {key === 'schedule' && <span className="count">{result.items.length}</span>}
        </button>
      ))}
      <span className="tabs__sp" />
      {version.site && (
        <button type="button" className="btn btn--primary tabs__walk" onClick={onWalk}>
          Walk it
        </button>
      )}
      <span className="tabs__meta">
        {set.name} · v{version.n} · {countText(result.sheets.length, 'sheet')} ·{' '}
        {formatElapsed(version.elapsedMs ?? result.elapsedMs)}
      </span>
    </div>
  );
}

// The inspector's panel of the shown version. Interim: the five files, each
// with "Save a copy", and the desktop folder they were written to.
import type { PlanSetVersion } from '../runs/planSetStore';

export interface RunPanelProps {
  version: PlanSetVersion;
  onReveal: (() => void) | null;
  onSave: (fileName: string) => void;
  onConflicts: () => void;
}

export function RunPanel({ version, onReveal, onSave, onConflicts }: RunPanelProps) {
  const conflicts = version.result.conflicts.length;
  return (
    <div className="insp">
      <h2 className="insp__h">Deliverables · v{version.n}</h2>
      <p>
        <button type="button" className="linkbtn" onClick={onConflicts}>
          {conflicts} conflict{conflicts === 1 ? '' : 's'}
        </button>
      </p>
      <ul className="insp__files files" data-tovik="files">
        {version.files.map((f) => (
          <li key={f.name}>
            <span className="mono">{f.name}</span>{' '}
            <button type="button" className="btn btn--quiet" onClick={() => onSave(f.name)}>
              Save a copy
            </button>
          </li>
        ))}
      </ul>
      {onReveal && (
        <button type="button" className="btn wide" onClick={onReveal}>
          Reveal deliverables
        </button>
      )}
    </div>
  );
}

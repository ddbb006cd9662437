// The inspector's panel of the shown version when nothing is selected: four
// headline figures, the takeoff's self-check, the quantities by category,
// the five deliverables with their sizes and a way to save each (and, on the
// desktop, the folder they were written to), the notes and the draft note.
import { isDesktop } from '../shared/bridge';
import type { PlanSetVersion } from '../runs/planSetStore';
import type { DeliverableName } from '../shared/vocabulary';
import { CategorySwatch } from './CategorySwatch';
import { Terms } from './Details';
import { formatElapsed, sizeText } from './format';
import { TruthPanel } from './TruthPanel';
import { useVocabulary } from './useVocabulary';
import './Inspector.css';

export interface RunPanelProps {
  version: PlanSetVersion;
  onReveal: (() => void) | null;
  onSave: (fileName: string) => void;
  onConflicts: () => void;
  /** Whether the page runs in the desktop window (its button texts and the folder's button). */
  desktop?: boolean;
}

export const DELIVERABLE_ORDER: readonly DeliverableName[] = [
  'Overlay.pdf',
  'Schedule.xlsx',
  'Discrepancies.md',
  'Summary.pdf',
  'Walkthrough.mp4',
];

export function RunPanel({ version, onReveal, onSave, onConflicts, desktop = isDesktop }: RunPanelProps) {
  const vocabulary = useVocabulary();
  const { result } = version;
  // Records stored by an older build may lack the later fields: shown without them.
  const totals = result.totals ?? [];
  const notes = result.notes ?? [];
  const conflicts = result.conflicts.length;
  const toVerify = result.items.filter((i) => i.status === 'VERIFY').length;
  const sizes = new Map(version.files.map((f) => [f.name, f.bytes]));
  return (
    <div className="insp" data-section="run">
      <h2 className="insp__h">This run</h2>
      <div className="figs">
        <div>
          <span className="fig num">{result.items.length}</span>
          <span className="fig__l">items numbered</span>
        </div>
        <button type="button" className="figbtn" onClick={onConflicts}>
          <span className={`fig num${conflicts ? ' t-flag' : ''}`}>{conflicts}</span>
          <span className="fig__l">conflicts</span>
        </button>
        <div>
          <span className="fig num">{toVerify}</span>
          <span className="fig__l">to verify</span>
        </div>
        <div>
          <span className="fig fig--words num">{formatElapsed(version.elapsedMs)}</span>
          <span className="fig__l">elapsed</span>
        </div>
      </div>
      {result.truth && <TruthPanel truth={result.truth} />}
      <h3 className="insp__h3">Quantities by category</h3>
      <Terms
        className="kv kv--figs"
        rows={totals.map((t) => [
          <CategorySwatch key="c" vocabulary={vocabulary} category={t.category} label={t.label} />,
          <span className="num">{t.display}</span>,
        ])}
      />
      <section data-tovik="files" data-section="deliverables" aria-label="Deliverables">
        <h3 className="insp__h3">Deliverables · v{version.n}</h3>
        <ul className="files">
          {(vocabulary?.DELIVERABLES ?? DELIVERABLE_ORDER).map((name) => (
            <li key={name}>
              <span>{name}</span>
              <span className="files__s num">{sizeText(sizes.get(name))}</span>
              <button type="button" className="linkbtn" onClick={() => onSave(name)}>
                {desktop ? 'Save a copy' : 'Download'}
              </button>
            </li>
          ))}
        </ul>
        {desktop && version.folder && onReveal && (
          <button type="button" className="btn btn--primary wide" onClick={onReveal}>
            Reveal deliverables
          </button>
        )}
        {version.folder && <p className="insp__note">Saved to {version.folder}</p>}
      </section>
      {notes.length > 0 && (
        <>
          <h3 className="insp__h3">Notes</h3>
          {notes.map((note, i) => (
            <p className="insp__note" key={i}>
              {note}
            </p>
          ))}
        </>
      )}
      {vocabulary && <p className="insp__note">{vocabulary.DRAFT_NOTE}</p>}
    </div>
  );
}

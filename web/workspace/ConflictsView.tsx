// The Conflicts tab: one section per disagreement of the takeoff, in the
// result's order, each with a row per value and location and why it costs
// money. A click in a section picks the conflict; "Show on sheet" shows that
// one row's place without picking it.
import type { Conflict, Location } from '../engine/records';
import { conflictRows, conflictTitle } from './conflictRows';
import { fixed1 } from './format';
import './ConflictsView.css';

export interface ConflictsViewProps {
  conflicts: readonly Conflict[];
  name: string;
  sheets: number;
  onPick: (c: Conflict) => void;
  onShow: (loc: Location) => void;
  selected: string | null;
}

export function ConflictsView({ conflicts, name, sheets, onPick, onShow, selected }: ConflictsViewProps) {
  return (
    <article className="doc conflicts" data-section="conflicts">
      <h1>Conflicts</h1>
      <p className="meta">
        {name} · {sheets} sheets checked against each other · {conflicts.length} found
      </p>
      {conflicts.length === 0 && <p>No conflicts found between sheets.</p>}
      {conflicts.map((c) => (
        <section
          key={c.id}
          className={`conflict${c.id === selected ? ' conflict--on' : ''}`}
          data-conflict={c.id}
          onClick={() => onPick(c)}
        >
          <h2>
            <span className="cid">{c.id}</span> {conflictTitle(c)}
          </h2>
          <p className="conflict__head">{c.headline}.</p>
          <div className="conflict__rows">
            <table>
              <thead>
                <tr>
                  <th>Value</th>
                  <th>Sheet</th>
                  <th>Where on the sheet</th>
                  <th />
                </tr>
              </thead>
              <tbody>
                {conflictRows(c).map((row, i) => (
                  <tr key={i}>
                    <td className="num">{row.display}</td>
                    <td>{row.loc?.sheet ?? ''}</td>
                    <td className="num">
                      {row.loc ? `${fixed1(row.loc.inX)} in right, ${fixed1(row.loc.inY)} in down` : 'not found on the sheets'}
                    </td>
                    <td>{row.loc && <ShowOnSheet onShow={() => onShow(row.loc!)} />}</td>
                  </tr>
                ))}
              </tbody>
            </table>
          </div>
          <p>
            <b>Why it costs money.</b> {c.why}
          </p>
        </section>
      ))}
    </article>
  );
}

function ShowOnSheet({ onShow }: { onShow: () => void }) {
  return (
    <button
      type="button"
      className="linkbtn"
      onClick={(e) => {
        e.stopPropagation(); // shows the place without picking the conflict
        onShow();
      }}
    >
      Show on sheet
    </button>
  );
}

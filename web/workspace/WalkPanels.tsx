// The walk dialog's panels over the stage: the counter of landed quantities,
// what the walk could place, the picked item and the end of the walk.
import type { PlacedItem, SiteModel } from '../engine/siteModel';
import { formatQuantity, type WalkCounterRow } from '../walk/timeline';

const TRUTH_LISTED = 6; // unplaced items listed before "and k more"

export function WalkCounter({
  landed,
  placed,
  fps,
  rows,
  colour,
}: {
  landed: number;
  placed: number;
  fps: number;
  rows: WalkCounterRow[];
  colour(category: string): string;
}) {
  return (
    <section className="walk__counter" aria-label="Counter">
      <div className="walk__ctop">
        <span>
          {landed} of {placed} items placed
        </span>
        <span className="walk__fps">{fps} fps</span>
      </div>
      {rows.map((r) => (
        <div key={r.category} className={`walk__crow${r.done ? ' walk__crow--done' : ''}`}>
          <span className="sw" style={{ background: colour(r.category) }} />
          <span>{r.label}</span>
          <span className="num">{r.display}</span>
        </div>
      ))}
    </section>
  );
}

export function WalkTruth({ model }: { model: SiteModel }) {
  const scheduled = model.placed.length + model.unplaced.length;
  const allPlaced = model.unplaced.length === 0;
  return (
    <section className={`walk__truth${allPlaced ? '' : ' walk__truth--amber'}`} aria-label="What the walk could place">
      <h3>
        What the walk could place <span>{allPlaced ? 'All of it' : 'Needs your eye'}</span>
      </h3>
      <p>
        {model.placed.length} of {scheduled} rows are on the site.
      </p>
      {!allPlaced && (
        <ul>
          {model.unplaced.slice(0, TRUTH_LISTED).map((u) => (
            <li key={u.n}>
              #{u.n} {u.description} — {u.sheet}: {u.why}
            </li>
          ))}
          {model.unplaced.length > TRUTH_LISTED && <li>and {model.unplaced.length - TRUTH_LISTED} more</li>}
        </ul>
      )}
      {model.notes.map((n, i) => (
        <p key={i} className="walk__note">
          {n}
        </p>
      ))}
    </section>
  );
}

export function WalkItem({ item, colour, label, onClose }: { item: PlacedItem; colour: string; label: string; onClose(): void }) {
  return (
    <aside className="walk__insp" aria-label="Item">
      <button type="button" className="walk__x" aria-label="Close" onClick={onClose}>
        Close
      </button>
      <div className="walk__ikicker">
        <span className="sw" style={{ background: colour }} />
        {label} · #{item.n}
      </div>
      <h3>{item.description}</h3>
      <dl className="kv">
        {item.mark && (
          <div className="kv__row">
            <dt>Mark</dt>
            <dd>{item.mark}</dd>
          </div>
        )}
        {(
          [
            ['Quantity', item.quantityKnown ? `${formatQuantity(item.quantity)} ${item.unit}` : 'not stated on the plans'],
            ['Unit', item.unit],
            ['Sheet', item.sheet],
            ['Status', item.status],
          ] as const
        ).map(([k, v]) => (
          <div key={k} className="kv__row">
            <dt>{k}</dt>
            <dd>{v}</dd>
          </div>
        ))}
      </dl>
    </aside>
  );
}

export function WalkEnd({
  model,
  name,
  onQuantityList,
  onAgain,
}: {
  model: SiteModel;
  name: string;
  onQuantityList(): void;
  onAgain(): void;
}) {
  return (
    <div className="walk__end">
      <h2>{name}</h2>
      {model.counts.map((c) => (
        <div key={c.category} className="walk__erow">
          <span>{c.label}</span>
          <span className="num">{c.display}</span>
        </div>
      ))}
      <button type="button" className="btn btn--primary" onClick={onQuantityList}>
        Open the quantity list
      </button>
      <button type="button" className="btn" onClick={onAgain}>
        Play it again
      </button>
    </div>
  );
}

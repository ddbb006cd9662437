// The inspector's detail of a selected item or conflict: what it is, every
// place on the sheets as a link that sends the viewer there (an item's first
// 40, a conflict's first 20 per value), and the way back to the run panel.
import { Fragment, type ReactNode } from 'react';

import type { Conflict, Location, TakeoffItem } from '../engine/records';
import { CategorySwatch } from './CategorySwatch';
import { conflictTitle } from './conflictRows';
import { formatLocationShort, quantityText } from './format';
import { useVocabulary } from './useVocabulary';
import './Inspector.css';

export const DETAIL_LIMITS = { itemLocations: 40, valueLocations: 20 } as const;

interface DetailProps {
  show: (loc: Location) => void;
  close: () => void;
}

function BackToRun({ close }: { close: () => void }) {
  return (
    <button type="button" className="linkbtn insp__close" onClick={close}>
      Back to the run
    </button>
  );
}

function LocationLinks({
  locs,
  show,
  withText,
}: {
  locs: readonly Location[];
  show: (loc: Location) => void;
  withText: boolean;
}) {
  return (
    <ul className="locs">
      {locs.map((loc, i) => (
        <li key={i}>
          <button type="button" className="linkbtn" onClick={() => show(loc)}>
            {formatLocationShort(loc)}
          </button>
          {withText && loc.text && <span className="locs__t">{loc.text}</span>}
        </li>
      ))}
    </ul>
  );
}

/** The item's heading: "CB-3 — Catch basin", or the description alone when it has no mark. */
export const itemTitle = (item: Pick<TakeoffItem, 'mark' | 'description'>) =>
  item.mark ? `${item.mark} \u2014 ${item.description}` : item.description;

export function ItemDetail({ item, show, close }: DetailProps & { item: TakeoffItem }) {
  const vocabulary = useVocabulary();
  const terms: [string, ReactNode][] = [
    ['Quantity', quantityText(item)],
    ['Unit', item.unit],
  ];
  if (item.dimensions) terms.push(['Dimensions', item.dimensions]);
  if (item.spec) terms.push(['Spec', item.spec]);
  terms.push(['Status', item.status === 'VERIFY' ? <span className="verify-tag">VERIFY</span> : 'Counted']);
  if (item.reason) terms.push(['Why verify', item.reason]);
  if (item.note) terms.push(['Note', item.note]);
  return (
    <div className="insp" data-section="item">
      <BackToRun close={close} />
      <p className="insp__kicker">
        <CategorySwatch vocabulary={vocabulary} category={item.category} /> · #{item.n}
      </p>
      <h2 className="insp__h">{itemTitle(item)}</h2>
      <Terms rows={terms} />
      <h3 className="insp__h3">On the sheets ({item.locs.length})</h3>
      <LocationLinks locs={item.locs.slice(0, DETAIL_LIMITS.itemLocations)} show={show} withText />
    </div>
  );
}

export function ConflictDetail({ conflict, show, close }: DetailProps & { conflict: Conflict }) {
  return (
    <div className="insp" data-section="conflict">
      <BackToRun close={close} />
      <p className="insp__kicker">
        <span className="cid">{conflict.id}</span> {conflict.severity === 'high' ? 'High' : 'Medium'} · {conflict.delta}
      </p>
      <h2 className="insp__h">{conflictTitle(conflict)}</h2>
      <p>{conflict.headline}.</p>
      {conflict.values.map((v, i) => (
        <div className="val" key={i}>
          <div className="val__v">{v.display}</div>
          <LocationLinks locs={v.locs.slice(0, DETAIL_LIMITS.valueLocations)} show={show} withText={false} />
        </div>
      ))}
      <h3 className="insp__h3">Why it costs money</h3>
      <p>{conflict.why}</p>
    </div>
  );
}

/** Terms and their values, in a two-column grid. */
export function Terms({ rows, className = 'kv' }: { rows: readonly [ReactNode, ReactNode][]; className?: string }) {
  return (
    <dl className={className}>
      {rows.map(([term, value], i) => (
        <Fragment key={i}>
          <dt>{term}</dt>
          <dd>{value}</dd>
        </Fragment>
      ))}
    </dl>
  );
}

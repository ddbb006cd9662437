// The inspector's detail of a selected item or conflict. Interim: its heading,
// each place on the sheets as a link, and the way back to the run panel.
import type { Conflict, Location, TakeoffItem } from '../engine/records';
import { formatLocationShort } from './format';

interface DetailProps {
  show: (loc: Location) => void;
  close: () => void;
}

function Detail({ heading, locs, show, close }: DetailProps & { heading: string; locs: readonly Location[] }) {
  return (
    <div className="insp">
      <button type="button" className="linkbtn" onClick={close}>
        Back to the run
      </button>
      <h2 className="insp__h">{heading}</h2>
      <ul className="locs">
        {locs.map((loc, i) => (
          <li key={i}>
            <button type="button" className="linkbtn" onClick={() => show(loc)}>
              {formatLocationShort(loc)}
            </button>
          </li>
        ))}
      </ul>
    </div>
  );
}

export function ItemDetail({ item, ...rest }: DetailProps & { item: TakeoffItem }) {
  return <Detail heading={`${item.n}. ${item.description || item.key}`} locs={item.locs} {...rest} />;
}

export function ConflictDetail({ conflict, ...rest }: DetailProps & { conflict: Conflict }) {
  return <Detail heading={`${conflict.id} ${conflict.headline}`} locs={conflict.values.flatMap((v) => v.locs)} {...rest} />;
}

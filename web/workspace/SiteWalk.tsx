// The 3D walk dialog. Interim: names the set and offers the way out.
import type { SiteModel } from '../engine/siteModel';

export interface SiteWalkProps {
  model: SiteModel;
  name: string;
  overlay: Uint8Array | null;
  onClose: () => void;
  onQuantityList: () => void;
}

export function SiteWalk({ name, onClose, onQuantityList }: SiteWalkProps) {
  return (
    <div className="walk" role="dialog" aria-label={`Walk ${name}`}>
      <p>The 3D walk of {name} is not in this build yet.</p>
      <button type="button" className="btn" onClick={onQuantityList}>
        Open the quantity list
      </button>{' '}
      <button type="button" className="btn" onClick={onClose}>
        Close
      </button>
    </div>
  );
}

// What the takeoff is sure of: its own check of what it found, placed and
// could not place, in an amber box when something needs the estimator's eye.
import type { TruthSummary } from '../engine/records';
import { Terms } from './Details';
import './Inspector.css';

export function TruthPanel({ truth }: { truth: TruthSummary }) {
  return (
    <section className={`truth${truth.ok ? '' : ' truth--amber'}`} aria-label="What this takeoff is sure of">
      <h3 className="insp__h3">
        What this takeoff is sure of <span className="truth__state">{truth.ok ? 'Everything placed' : 'Needs your eye'}</span>
      </h3>
      <Terms
        className="kv kv--figs truth__kv"
        rows={[
          ['Items found', truth.found],
          ['Sorted into a category', truth.categorized],
          ['In Other', truth.other],
          ['No quantity on the plans', truth.unknown],
          ['Marked VERIFY', truth.verify],
          ['Coordinate off its sheet', truth.offSheet],
          ['Sheets with nothing counted', truth.sheetsWithNoItems.length],
        ]}
      />
      {truth.sheetsWithNoItems.length > 0 && (
        <p className="insp__note">Nothing counted on {truth.sheetsWithNoItems.join(', ')}.</p>
      )}
      {truth.misses.map((miss, i) => (
        <p className="truth__miss" key={i}>
          {miss}
        </p>
      ))}
    </section>
  );
}

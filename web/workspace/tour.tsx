// The guided tour's steps, its seen flag and the popover. The popover here is
// an interim one that only offers to end the tour; TOUR_READY stays false
// until the real one is in, so the workspace does not open it by itself.
import { useCallback, useState } from 'react';

export interface TourStep {
  target: string; // the data-tovik value of the element the step points at
  title: string;
  body: string;
}

export const TOUR_READY = false;

export const TOUR_STEPS: readonly TourStep[] = [
  {
    target: 'new',
    title: 'Start with a plan set',
    body: "Drop the PDF you're bidding anywhere on this window, or pick it here. Big sets are fine — it all stays on this computer.",
  },
  {
    target: 'rail',
    title: "Every set you've run",
    body: 'Each plan set keeps every version. Nothing is overwritten; run it again and you get v2 beside v1.',
  },
  {
    target: 'tabs',
    title: 'Your sheets, marked up',
    body: 'Overlay shows your own drawings with every item numbered. Conflicts lists what disagrees between sheets. Schedule is the count you price from.',
  },
  {
    target: 'inspector',
    title: 'Where it is and why it matters',
    body: "Pick any item or conflict to see the sheet, the spot on the sheet, and what it costs if it's wrong.",
  },
  {
    target: 'files',
    title: 'Your five files',
    body: 'Overlay, schedule, discrepancies, summary and a walkthrough video — saved and ready to forward to your partner.',
  },
];

const seenKey = (word: string) => `tovikos.${word}.tovikmarks.v1`;

/** Whether the tour has been ended in this browser profile; storage errors count as not seen and are ignored. */
export function useTourSeen(word: string) {
  const [seen, setSeen] = useState(() => {
    try {
      return localStorage.getItem(seenKey(word)) === 'done';
    } catch {
      return false;
    }
  });
  const done = useCallback(() => {
    try {
      localStorage.setItem(seenKey(word), 'done');
    } catch {
      // storage refused: seen for this page's life all the same
    }
    setSeen(true);
  }, [word]);
  const reset = useCallback(() => {
    try {
      localStorage.removeItem(seenKey(word));
    } catch {
      // storage refused
    }
    setSeen(false);
  }, [word]);
  return { seen, done, reset };
}

export function TourPopover({ marks, onDone }: { marks: readonly TourStep[]; onDone: () => void }) {
  return (
    <div className="tour" role="dialog" aria-label="Getting started">
      <div className="tour__card">
        <p className="meta">The guided tour of {marks.length} steps is not in this build yet.</p>
        <button type="button" className="btn" onClick={onDone}>
          Done
        </button>
      </div>
    </div>
  );
}

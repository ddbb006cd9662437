// The guided tour: its five steps, its seen flag and the popover that walks
// them, outlining each step's place in the workspace (the element whose
// data-tovik attribute is the step's target) with a card beside it.
import { useCallback, useLayoutEffect, useState, type CSSProperties } from 'react';

import { useEscapeLayer } from './escapeLayers';

export interface TourStep {
  target: string; // the data-tovik value of the element the step points at
  title: string;
  body: string;
}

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

export const tourSeenKey = (word: string) => `tovikos.${word}.tovikmarks.v1`;

// The flag in a storage that may refuse: reading fails as "not seen",
// writing and removing fail silently.
type FlagStore = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'>;
export function readTourSeen(store: FlagStore, word: string): boolean {
  try {
    return store.getItem(tourSeenKey(word)) === 'done';
  } catch {
    return false;
  }
}
export function writeTourSeen(store: FlagStore, word: string, seen: boolean): void {
  try {
    if (seen) store.setItem(tourSeenKey(word), 'done');
    else store.removeItem(tourSeenKey(word));
  } catch {
    // storage refused: the state in memory changes all the same
  }
}

// localStorage itself can throw on access (storage disabled for the page).
const pageStorage = (): FlagStore => {
  try {
    return localStorage;
  } catch {
    return { getItem: () => null, setItem: () => undefined, removeItem: () => undefined };
  }
};

/** Whether the tour has been ended in this browser profile; storage errors count as not seen and are ignored. */
export function useTourSeen(word: string) {
  const [seen, setSeen] = useState(() => readTourSeen(pageStorage(), word));
  const done = useCallback(() => {
    writeTourSeen(pageStorage(), word, true);
    setSeen(true);
  }, [word]);
  const reset = useCallback(() => {
    writeTourSeen(pageStorage(), word, false);
    setSeen(false);
  }, [word]);
  return { seen, done, reset };
}

/** Where the card and the outline go; the clearances keep the card inside the window. */
export const TOUR_LAYOUT = {
  z: 950, // above everything else the page draws
  gap: 10, // between the target's bottom and the card
  bottomRoom: 190, // the card's top stays this far above the window's bottom
  cardWidth: 320,
  rightRoom: 340, // the card's left stays this far from the window's right edge
  margin: 12, // the least distance from the window's left edge
  centreLift: 80, // a card without a target: its top this far above the middle
  outlinePad: 4, // the outline stands this far outside the target
};

export interface Box {
  left: number;
  top: number;
  width: number;
  height: number;
}

export interface TourPlacement {
  card: { top: number; left: number };
  outline: Box | null;
}

/** The card's place for a target's rectangle (none: no target on screen) in a window of this size. */
export function placeTour(target: DOMRectReadOnly | Box | null, win: { width: number; height: number }): TourPlacement {
  const L = TOUR_LAYOUT;
  if (!target) return { card: { top: win.height / 2 - L.centreLift, left: win.width / 2 - L.cardWidth / 2 }, outline: null };
  const bottom = target.top + target.height;
  return {
    card: {
      top: Math.min(bottom + L.gap, win.height - L.bottomRoom),
      left: Math.max(L.margin, Math.min(target.left, win.width - L.rightRoom)),
    },
    outline: {
      left: target.left - L.outlinePad,
      top: target.top - L.outlinePad,
      width: target.width + 2 * L.outlinePad,
      height: target.height + 2 * L.outlinePad,
    },
  };
}

/**
 * The rectangle of the first element marked with the target, or null when
 * there is none on the page or it shows nothing: not rendered (display none,
 * as the narrow layout hides the rail and the header's buttons), invisible,
 * or measuring no area. Such a target counts as absent.
 */
export function measureTarget(doc: Document, target: string): DOMRect | null {
  const el = doc.querySelector(`[data-tovik="${CSS.escape(target)}"]`);
  if (!el) return null;
  if (el.checkVisibility && !el.checkVisibility({ visibilityProperty: true, opacityProperty: true })) return null;
  const rect = el.getBoundingClientRect();
  return rect.width > 0 && rect.height > 0 ? rect : null;
}

const layerStyle: CSSProperties = { position: 'fixed', inset: 0, zIndex: TOUR_LAYOUT.z, pointerEvents: 'none' };
const outlineStyle: CSSProperties = {
  position: 'absolute',
  boxSizing: 'border-box',
  border: '2px solid var(--teal)',
  borderRadius: 10,
};
const cardStyle: CSSProperties = {
  position: 'absolute',
  boxSizing: 'border-box',
  width: TOUR_LAYOUT.cardWidth,
  background: 'var(--surface)',
  border: '1px solid var(--rule)',
  borderRadius: 12,
  padding: 16,
  pointerEvents: 'auto',
  boxShadow: '0 8px 28px rgba(0, 0, 0, 0.12)',
};

/**
 * The tour from its first step. The target is measured once per step
 * (scrolling or resizing does not move the card). "Done" and Escape end it;
 * Escape only when the tour is the topmost layer open.
 */
export function TourPopover({ marks, onDone }: { marks: readonly TourStep[]; onDone: () => void }) {
  const [step, setStep] = useState(0);
  const [placement, setPlacement] = useState<TourPlacement | null>(null);
  const mark = marks[step];

  useLayoutEffect(() => {
    if (!mark) return;
    setPlacement(placeTour(measureTarget(document, mark.target), { width: window.innerWidth, height: window.innerHeight }));
  }, [mark]);
  useEscapeLayer(true, TOUR_LAYOUT.z, onDone);

  if (!mark || !placement) return null;
  const last = step === marks.length - 1;
  return (
    <div className="tour" role="dialog" aria-label="Getting started" style={layerStyle}>
      {placement.outline && (
        <div className="tour__outline" data-step={mark.target} style={{ ...outlineStyle, ...placement.outline }} />
      )}
      <div className="tour__card" data-step={mark.target} style={{ ...cardStyle, ...placement.card }}>
        <div style={{ fontSize: 12, color: 'var(--ink-3)' }}>
          {step + 1} of {marks.length}
        </div>
        <h2 style={{ font: '600 19px/1.25 var(--display)', margin: '4px 0 6px' }}>{mark.title}</h2>
        <p style={{ fontSize: 14, lineHeight: 1.45, color: 'var(--ink-2)', margin: 0 }}>{mark.body}</p>
        <div style={{ display: 'flex', justifyContent: 'flex-end', gap: 8, marginTop: 12 }}>
          <button type="button" className="btn" onClick={onDone}>
            Done
          </button>
          {!last && (
            <button type="button" className="btn btn--primary" onClick={() => setStep(step + 1)}>
              Next
            </button>
          )}
        </div>
      </div>
    </div>
  );
}

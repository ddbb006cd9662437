// Escape for things drawn over the page (the tour, the account menu): one
// key press closes only the topmost of those open, the one with the highest
// stacking order, the latest opened among equals. Each layer registers while
// it is open; a single window listener hands the key to the top one.
import { useEffect, useRef } from 'react';

interface Layer {
  z: number;
  seq: number;
  close: () => void;
}

const open: Layer[] = [];
let opened = 0;

function onKey(e: KeyboardEvent) {
  if (e.key !== 'Escape' || open.length === 0) return;
  const top = open.reduce((a, b) => (b.z > a.z || (b.z === a.z && b.seq > a.seq) ? b : a));
  top.close();
}

/** Registers a layer of stacking order `z`; answers the function that removes it. */
export function addEscapeLayer(z: number, close: () => void): () => void {
  const layer: Layer = { z, seq: ++opened, close };
  if (open.length === 0) window.addEventListener('keydown', onKey);
  open.push(layer);
  return () => {
    const at = open.indexOf(layer);
    if (at >= 0) open.splice(at, 1);
    if (open.length === 0) window.removeEventListener('keydown', onKey);
  };
}

/** While `active`, Escape anywhere in the window calls `close` when this layer is the topmost. */
export function useEscapeLayer(active: boolean, z: number, close: () => void) {
  const latest = useRef(close);
  latest.current = close;
  useEffect(() => {
    if (!active) return;
    return addEscapeLayer(z, () => latest.current());
  }, [active, z]);
}

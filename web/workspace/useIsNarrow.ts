import { useEffect, useState } from 'react';

export const NARROW_QUERY = '(max-width: 1023px)';

/** True while the window is at most 1023 pixels wide; follows resizing and turning. */
export function useIsNarrow(): boolean {
  const [narrow, setNarrow] = useState(() => window.matchMedia(NARROW_QUERY).matches);
  useEffect(() => {
    const query = window.matchMedia(NARROW_QUERY);
    const changed = () => setNarrow(query.matches);
    changed(); // the window may have changed between the first render and now
    query.addEventListener('change', changed);
    return () => query.removeEventListener('change', changed);
  }, []);
  return narrow;
}

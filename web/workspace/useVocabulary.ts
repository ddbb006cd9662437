// The engine's vocabulary (category table, deliverables, product texts) for
// a view: none until the engine module has loaded on this thread, and none
// when it cannot load, so views render without it and fill in after.
import { useEffect, useState } from 'react';

import { loadVocabulary, type Vocabulary } from '../shared/vocabulary';

export function useVocabulary(): Vocabulary | null {
  const [vocabulary, setVocabulary] = useState<Vocabulary | null>(null);
  useEffect(() => {
    let live = true;
    loadVocabulary().then(
      (v) => live && setVocabulary(v),
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, []);
  return vocabulary;
}

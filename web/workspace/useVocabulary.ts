// The engine's shared texts on this thread, once its module has loaded; null
// until then, and for good when it cannot load.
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

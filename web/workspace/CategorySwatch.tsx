// A category as the inspector and the schedule show it: a small square in
// its colour, then its label (the engine's, unless one is given). The square
// comes once the engine's table has loaded.
import type { CategoryKey } from '../engine/records';
import { colorHex, type Vocabulary } from '../shared/vocabulary';

export function CategorySwatch({
  vocabulary,
  category,
  label,
}: {
  vocabulary: Vocabulary | null;
  category: CategoryKey;
  label?: string;
}) {
  const entry = vocabulary?.categoryOf(category);
  return (
    <>
      {entry && <span className="sw" style={{ background: colorHex(entry.color) }} aria-hidden="true" />}
      {entry && ' '}
      {label ?? entry?.label ?? ''}
    </>
  );
}

import { POWERED_BY } from '../shared/product.generated';

export function PoweredByBadge() {
  return (
    <span className="powered" style={{ fontSize: 12, opacity: 0.55, fontFamily: 'var(--body)' }}>
      {POWERED_BY}
    </span>
  );
}

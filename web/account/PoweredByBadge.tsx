import { POWERED_BY } from './product';

export function PoweredByBadge() {
  return (
    <span className="powered" style={{ fontSize: 12, opacity: 0.55, fontFamily: 'var(--body)' }}>
      {POWERED_BY}
    </span>
  );
}

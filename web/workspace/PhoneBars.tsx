// The narrow screen's two bars: the back bar above one plan set and the
// header of the plan-set list.
import type { ReactNode } from 'react';
import './PhoneBars.css';

export function PhoneBackBar({ label, onBack, title }: { label: string; onBack: () => void; title: string | null }) {
  return (
    <div className="mc-back mc-phone-only">
      <button type="button" className="mc-back__btn" onClick={onBack}>
        <svg width="10" height="16" viewBox="0 0 10 16" aria-hidden="true">
          <path
            d="M8.5 1.5 L2 8 L8.5 14.5"
            fill="none"
            stroke="currentColor"
            strokeWidth="2"
            strokeLinecap="round"
            strokeLinejoin="round"
          />
        </svg>
        <span>{label}</span>
      </button>
      {title && (
        <span
          className="mc-back__title"
          style={{ marginLeft: 'auto', marginRight: 8, fontSize: 13, color: 'var(--m-ink-3)', fontFamily: 'var(--mono)' }}
        >
          {title}
        </span>
      )}
    </div>
  );
}

export function PhoneListHeader({
  title,
  summary,
  action,
  note,
}: {
  title: string;
  summary: string | null;
  action: ReactNode;
  note: string | null;
}) {
  return (
    <>
      <div className="mc-listhead">
        <div>
          <h1>{title}</h1>
          {summary && (
            <p className="mc-listhead__sum" style={{ margin: '4px 0 0', font: '13px/18px var(--sans)', color: 'var(--m-ink-3)' }}>
              {summary}
            </p>
          )}
        </div>
        {action}
      </div>
      {note && <p className="mc-listnote">{note}</p>}
    </>
  );
}

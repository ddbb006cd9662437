// The account menu: a button with the account's name that opens a bottom
// sheet of actions over a scrim. Choosing an action closes the sheet first.
// Escape closes it when it is the topmost layer open.
import { useState } from 'react';
import { createPortal } from 'react-dom';

import { useEscapeLayer } from './escapeLayers';
import './AccountMenu.css';

// The sheet's stacking order (.mc-sheet in the style sheet): Escape closes it
// only when nothing open lies above it.
const SHEET_Z = 61;

export interface AccountMenuItem {
  label: string;
  action: () => void;
}

export interface AccountMenuProps {
  name: string;
  detail: string | null;
  items: readonly AccountMenuItem[];
  /** Extra attributes for the button, such as a test's data hook. */
  buttonProps?: Record<`data-${string}`, string>;
}

export function AccountMenu({ name, detail, items, buttonProps }: AccountMenuProps) {
  const [open, setOpen] = useState(false);

  useEscapeLayer(open, SHEET_Z, () => setOpen(false));

  return (
    <>
      <button
        type="button"
        className="mc-who"
        aria-label={`${name}. Open the account menu.`}
        aria-haspopup="dialog"
        aria-expanded={open}
        onClick={() => setOpen(true)}
        {...buttonProps}
      >
        {name}
      </button>
      {open &&
        // Over the whole window, outside the header's own stacking.
        createPortal(
          <>
            <div className="mc-scrim" onClick={() => setOpen(false)} />
            <div className="mc-sheet" role="dialog" aria-label="Account">
              <div className="mc-sheet__grip" />
              <div className="mc-sheet__who">
                <div style={{ fontWeight: 500 }}>{name}</div>
                {detail && <div style={{ fontSize: 13, color: 'var(--m-ink-3)' }}>{detail}</div>}
              </div>
              {items.map((item) => (
                <button
                  type="button"
                  key={item.label}
                  className="mc-item"
                  onClick={() => {
                    setOpen(false);
                    item.action();
                  }}
                >
                  {item.label}
                </button>
              ))}
              <div className="mc-close">
                <button type="button" className="btn btn--quiet wide" onClick={() => setOpen(false)}>
                  Close
                </button>
              </div>
            </div>
          </>,
          document.body,
        )}
    </>
  );
}

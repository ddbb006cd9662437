// The workspace's header bar: the brand, "New plan set", "Help", "Sign out",
// the account menu and the hidden file picker (whose first chosen file goes to
// the intake; its value is cleared so the same file can be chosen again).
import type { RefObject } from 'react';

import type { SignedInAccount } from '../account/backend';
import { LOGO_PATH, PRODUCT_NAME, PRODUCT_TAGLINE } from '../shared/product.generated';
import { AccountMenu } from './AccountMenu';

export interface AppBarProps {
  account: SignedInAccount | null;
  picker: RefObject<HTMLInputElement | null>;
  running: boolean;
  helpShown: boolean;
  onHelp(): void; // the header's "Help"
  onMenuHelp(): void; // the account menu's "Help"
  onReplayTour(): void;
  onSignOut(): void;
  onFile(file: File): void;
}

export function AppBar({
  account,
  picker,
  running,
  helpShown,
  onHelp,
  onMenuHelp,
  onReplayTour,
  onSignOut,
  onFile,
}: AppBarProps) {
  const who = account?.owner_name || account?.org_name || 'Your account';
  return (
    <header className="app__bar">
      <div className="brand">
        <img src={LOGO_PATH} alt="" width={28} height={28} />
        <span className="brand__name">{PRODUCT_NAME}</span>
        <span className="brand__desc">{PRODUCT_TAGLINE}</span>
      </div>
      <div className="bar__sp" />
      <button
        type="button"
        className="btn btn--primary"
        data-tovik="new"
        disabled={running}
        onClick={() => picker.current?.click()}
      >
        New plan set
      </button>
      <button type="button" className="btn" aria-pressed={helpShown} onClick={onHelp}>
        Help
      </button>
      <button type="button" className="btn btn--quiet" onClick={onSignOut}>
        Sign out
      </button>
      <AccountMenu
        name={who}
        detail={account?.org_name || null}
        items={[
          { label: 'Help', action: onMenuHelp },
          { label: 'Show me around again', action: onReplayTour },
          { label: 'Sign out', action: onSignOut },
        ]}
        buttonProps={{ 'data-account-id': account?.account_id ?? '' }}
      />
      <input
        ref={picker}
        type="file"
        accept="application/pdf,.pdf"
        hidden
        onChange={(e) => {
          const file = e.currentTarget.files?.[0];
          e.currentTarget.value = '';
          if (file) onFile(file);
        }}
      />
    </header>
  );
}

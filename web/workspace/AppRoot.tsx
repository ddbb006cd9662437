import { useCallback, useEffect, useState } from 'react';

import { acceptSignInLink, currentSession, getSupabase } from '../account/backend';
import { PoweredByBadge } from '../account/PoweredByBadge';
import { SignInCard } from '../account/SignInCard';
import { fetchExample } from './intake';
import { Workspace } from './Workspace';
import './AppRoot.css';

export type AppRootState = 'loading' | 'offline' | 'signin' | 'ready';

/** A sign-in link waiting for the user's word because someone is signed in already. */
interface PendingLink {
  query: string;
  resolve: (use: boolean) => void;
}

const isWelcomeLink = () => location.pathname === '/welcome' && !!new URLSearchParams(location.search).get('t');

/** The page's root: starts the backend client, completes a link the page was opened on, then shows the right card. */
export function AppRoot() {
  const [state, setState] = useState<AppRootState>('loading');
  const [notice, setNotice] = useState<string | null>(null);
  const [pending, setPending] = useState<PendingLink | null>(null);

  const start = useCallback(async () => {
    setState('loading');
    try {
      await getSupabase();
      if (isWelcomeLink()) {
        const query = location.search;
        // A link from outside must not silently put another account in place of this one.
        const use = (await currentSession()) ? await new Promise<boolean>((resolve) => setPending({ query, resolve })) : true;
        setPending(null);
        // A failure to reach the service throws past this, leaving the
        // address as it is so that "Try again" can complete the link.
        const result = use ? await acceptSignInLink(query) : { ok: true as const };
        history.replaceState(null, '', '/');
        setNotice(result.ok ? null : result.message);
      }
      setState((await currentSession()) ? 'ready' : 'signin');
    } catch {
      setState('offline');
    }
  }, []);

  useEffect(() => {
    void start();
  }, [start]);

  // The engine module compiles and warms up while the user signs in or picks
  // a file, once the first card is drawn, so that the first run need not
  // wait for it nor run unoptimised.
  const drawn = state === 'signin' || state === 'ready';
  useEffect(() => {
    if (!drawn) return;
    void import('../runs/engineWarmup').then(
      (m) => m.warmUpEngine(m.pageWarmupTools(fetchExample)),
      () => undefined,
    );
  }, [drawn]);

  if (pending) return <ReplaceSessionCard onAnswer={pending.resolve} />;
  switch (state) {
    case 'loading':
      return <div className="boot" aria-busy="true" />;
    case 'offline':
      return <OfflineCard onRetry={() => void start()} />;
    case 'signin':
      return (
        <>
          {notice && (
            <div className="toast" role="alert">
              {notice}
            </div>
          )}
          <SignInCard onSignedIn={() => setState('ready')} />
        </>
      );
    case 'ready':
      return <Workspace />;
  }
}

function OfflineCard({ onRetry }: { onRetry: () => void }) {
  return (
    <div className="signin">
      <div className="signin__card">
        <h1>Can’t reach Tovik OS.</h1>
        <p className="signin__sub">
          Varnolt signs you in over the internet the first time. Check the connection, then try again.
        </p>
        <button type="button" className="btn btn--primary signin__go" onClick={onRetry}>
          Try again
        </button>
      </div>
      <footer className="signin__foot">
        <PoweredByBadge />
      </footer>
    </div>
  );
}

function ReplaceSessionCard({ onAnswer }: { onAnswer: (use: boolean) => void }) {
  return (
    <div className="signin">
      <div className="signin__card" role="dialog" aria-labelledby="replace-h">
        <h1 id="replace-h">You’re signed in already.</h1>
        <p className="signin__sub">
          This link signs you in afresh, perhaps to another account. Use it in place of the current session?
        </p>
        <button type="button" className="btn btn--primary signin__go" onClick={() => onAnswer(true)}>
          Use the link
        </button>
        <p className="signin__alt">
          <button type="button" className="linkbtn" onClick={() => onAnswer(false)}>
            Stay signed in
          </button>
        </p>
      </div>
    </div>
  );
}

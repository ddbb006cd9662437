import { useState, type FormEvent } from 'react';

import { isDesktop } from '../runs/bridge';
import { acceptSignInLink, MESSAGES, requestSignInLink, type SignInLinkRequest } from './backend';
import { PoweredByBadge } from './PoweredByBadge';
import { LOGO_PATH, PRODUCT_NAME, PRODUCT_TAGLINE } from './product';
import { readReferral } from './referral';

export type SignInMode = 'form' | 'link';

/** The card on which a new user asks for a link and anyone pastes the link from the e-mail. */
export function SignInCard({ onSignedIn }: { onSignedIn: () => void }) {
  const ref = readReferral();
  const [mode, setMode] = useState<SignInMode>('form');
  const [name, setName] = useState('');
  const [org, setOrg] = useState('');
  const [email, setEmail] = useState('');
  const [seatBand, setSeatBand] = useState<SignInLinkRequest['seat_band']>('1-2');
  const [link, setLink] = useState('');
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);

  async function sendForm(e: FormEvent) {
    e.preventDefault();
    setError(null);
    setBusy(true);
    try {
      const ok = await requestSignInLink({ name, org_name: org, email, seat_band: seatBand, ref });
      if (ok) setMode('link');
      else setError(MESSAGES.notSent);
    } catch {
      setError(MESSAGES.offline);
    } finally {
      setBusy(false);
    }
  }

  async function sendLink(e: FormEvent) {
    e.preventDefault();
    setError(null);
    setBusy(true);
    try {
      const result = await acceptSignInLink(link);
      if (result.ok) onSignedIn();
      else setError(result.message);
    } catch {
      setError(MESSAGES.offline);
    } finally {
      setBusy(false);
    }
  }

  const sentTo = email ? `We sent a link to ${email}. ` : '';
  const howTo = isDesktop
    ? 'Copy the link from the email and paste it here — no password.'
    : 'Open the link on this computer, or paste it here — no password.';

  return (
    <div className="signin">
      <div className="signin__card">
        <div className="signin__brand">
          <img src={LOGO_PATH} alt="" width={44} height={44} />
          <div>
            <div className="signin__name">{PRODUCT_NAME}</div>
            <div className="signin__desc">{PRODUCT_TAGLINE}</div>
          </div>
        </div>
        {mode === 'form' ? (
          <form onSubmit={sendForm}>
            <h1>Drop in the plan set you’re bidding.</h1>
            <p className="signin__sub">
              Your own drawings come back marked up, with a schedule you can price and the conflicts between sheets.
            </p>
            <label className="field">
              <span>Your name</span>
              <input required autoComplete="name" value={name} onChange={(e) => setName(e.target.value)} />
            </label>
            <label className="field">
              <span>Business</span>
              <input autoComplete="organization" value={org} onChange={(e) => setOrg(e.target.value)} />
            </label>
            <label className="field">
              <span>Email</span>
              <input
                type="email"
                required
                autoComplete="email"
                value={email}
                onChange={(e) => setEmail(e.target.value)}
              />
            </label>
            <div className="signin__label" id="signin-seats">
              How many people will use this?
            </div>
            <div className="seg" role="group" aria-labelledby="signin-seats">
              {(['1-2', '3+'] as const).map((band) => (
                <button
                  key={band}
                  type="button"
                  aria-pressed={seatBand === band}
                  onClick={() => setSeatBand(band)}
                >
                  {band === '1-2' ? '1–2' : '3+'}
                </button>
              ))}
            </div>
            <button type="submit" className="btn btn--primary signin__go" disabled={busy}>
              {busy ? 'Sending…' : 'Send my link'}
            </button>
            <p className="signin__alt">
              <button type="button" className="linkbtn" onClick={() => setMode('link')}>
                I already have a link
              </button>
            </p>
          </form>
        ) : (
          <form onSubmit={sendLink}>
            <h1>Check your email.</h1>
            <p className="signin__sub">
              {sentTo}
              {howTo}
            </p>
            <label className="field">
              <span>Link from the email</span>
              <input
                required
                autoComplete="off"
                spellCheck={false}
                value={link}
                onChange={(e) => setLink(e.target.value)}
              />
            </label>
            <button type="submit" className="btn btn--primary signin__go" disabled={busy}>
              {busy ? 'Opening…' : 'Open my workspace'}
            </button>
            <p className="signin__alt">
              <button type="button" className="linkbtn" onClick={() => setMode('form')}>
                Send a new link
              </button>
            </p>
          </form>
        )}
        {error && (
          <p className="signin__err" role="alert">
            {error}
          </p>
        )}
      </div>
      <footer className="signin__foot">
        <PoweredByBadge />
      </footer>
    </div>
  );
}

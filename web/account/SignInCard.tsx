import { useState, type FormEvent, type InputHTMLAttributes } from 'react';

import { isDesktop } from '../shared/bridge';
import { acceptSignInLink, MESSAGES, requestSignInLink, type SignInLinkRequest } from './backend';
import { PoweredByBadge } from './PoweredByBadge';
import { LOGO_PATH, PRODUCT_NAME, PRODUCT_TAGLINE } from '../shared/product.generated';
import { readReferral } from './referral';
import './SignInCard.css';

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
            <Field label="Your name" value={name} onChange={setName} required autoComplete="name" />
            <Field label="Business" value={org} onChange={setOrg} autoComplete="organization" />
            <Field label="Email" value={email} onChange={setEmail} type="email" required autoComplete="email" />
            <div className="signin__label" id="signin-seats">
              How many people will use this?
            </div>
            <div className="seg" role="group" aria-labelledby="signin-seats">
              {(['1-2', '3+'] as const).map((band) => (
                <button key={band} type="button" aria-pressed={seatBand === band} onClick={() => setSeatBand(band)}>
                  {band === '1-2' ? '1–2' : '3+'}
                </button>
              ))}
            </div>
            <CardActions
              busy={busy}
              go="Send my link"
              going="Sending…"
              alt="I already have a link"
              onAlt={() => setMode('link')}
            />
          </form>
        ) : (
          <form onSubmit={sendLink}>
            <h1>Check your email.</h1>
            <p className="signin__sub">
              {sentTo}
              {howTo}
            </p>
            <Field label="Link from the email" value={link} onChange={setLink} required autoComplete="off" spellCheck={false} />
            <CardActions
              busy={busy}
              go="Open my workspace"
              going="Opening…"
              alt="Send a new link"
              onAlt={() => setMode('form')}
            />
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

type FieldProps = { label: string; value: string; onChange: (value: string) => void } & Omit<
  InputHTMLAttributes<HTMLInputElement>,
  'value' | 'onChange'
>;

function Field({ label, value, onChange, ...input }: FieldProps) {
  return (
    <label className="field">
      <span>{label}</span>
      <input {...input} value={value} onChange={(e) => onChange(e.target.value)} />
    </label>
  );
}

/** The card's primary button, reading `going` and disabled while busy, and the line under it. */
function CardActions(props: { busy: boolean; go: string; going: string; alt: string; onAlt: () => void }) {
  return (
    <>
      <button type="submit" className="btn btn--primary signin__go" disabled={props.busy}>
        {props.busy ? props.going : props.go}
      </button>
      <p className="signin__alt">
        <button type="button" className="linkbtn" onClick={props.onAlt}>
          {props.alt}
        </button>
      </p>
    </>
  );
}

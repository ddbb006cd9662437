// The help article: how a run goes, the keys, the quick-start guide, the
// tour's replay and the facts of the product.
import { MAKER, MAKER_LOCATION, SUPPORT_ADDRESS } from '../shared/product.generated';
import type { HelpStep, Shortcut } from './helpContent';

// Where the maker is and where support answers: two settings of the page
// (VITE_MAKER_LOCATION and VITE_SUPPORT_ADDRESS at build time), by default
// the product's own, which the quick-start guide prints too.
const makerLocation = String(import.meta.env.VITE_MAKER_LOCATION || MAKER_LOCATION);
const supportAddress = String(import.meta.env.VITE_SUPPORT_ADDRESS || SUPPORT_ADDRESS);

export interface HelpPageProps {
  product: string;
  descriptor: string;
  version: string; // empty while the engine's texts are loading
  steps: readonly HelpStep[];
  shortcuts: readonly Shortcut[];
  quickStartHref: string;
  /** Given, it is called in place of following the guide's link (the desktop saves the guide). */
  onQuickStart?: () => void;
  onReplayTour: () => void;
}

export function HelpPage({
  product,
  descriptor,
  version,
  steps,
  shortcuts,
  quickStartHref,
  onQuickStart,
  onReplayTour,
}: HelpPageProps) {
  return (
    <article className="doc help" aria-labelledby="help-h">
      <h1 id="help-h">Help</h1>
      <p className="meta">
        {product} · {descriptor}
      </p>
      <h2>How it works</h2>
      <ol>
        {steps.map((s) => (
          <li key={s.title}>
            <b>{s.title}</b>. {s.body}
          </li>
        ))}
      </ol>
      <h2>Keyboard</h2>
      <table className="help__keys">
        <tbody>
          {shortcuts.map((s) => (
            <tr key={s.key}>
              <td style={{ width: 56 }}>
                <kbd>{s.key}</kbd>
              </td>
              <td>{s.label}</td>
            </tr>
          ))}
        </tbody>
      </table>
      <h2>Guides</h2>
      <p>
        <a
          href={quickStartHref}
          target="_blank"
          rel="noreferrer"
          onClick={
            onQuickStart &&
            ((e) => {
              e.preventDefault();
              onQuickStart();
            })
          }
        >
          Quick-start guide (PDF)
        </a>
      </p>
      <p>
        <button type="button" className="btn" onClick={onReplayTour}>
          Show the tour again
        </button>
      </p>
      <h2>About</h2>
      <p className="meta">
        {product}
        {version && ` ${version}`} · {MAKER} · {makerLocation}
      </p>
      <p className="meta">
        Support: <a href={`mailto:${supportAddress}`}>{supportAddress}</a>
      </p>
    </article>
  );
}

// The progress of the run going on: the time since it began, its steps, the
// current one's message and its bar when the stage has a fraction. Redrawn
// every half second so that the time runs between stages.
import { useEffect, useState } from 'react';

import type { RunStep } from '../runs/planSetRun';
import { formatElapsed } from './format';
import type { RunState } from './intake';

const REDRAW_MS = 500;

const STEP_ROWS: [RunStep, string][] = [
  ['read', 'Read every sheet'],
  ['markup', 'Mark up the sheets'],
  ['video', 'Record the walkthrough'],
  ['deliver', 'Deliver the five files'],
];

export function RunProgress({ run, clock = () => performance.now() }: { run: RunState; clock?: () => number }) {
  const [, redraw] = useState(0);
  useEffect(() => {
    const timer = setInterval(() => redraw((n) => n + 1), REDRAW_MS);
    return () => clearInterval(timer);
  }, []);
  const current = STEP_ROWS.findIndex(([step]) => step === run.stage.step);
  return (
    <section className="progress" aria-live="polite" aria-label="Run progress">
      <h2 className="progress__h">{run.name}</h2>
      <p className="meta">Working on this computer · {formatElapsed(clock() - run.started)}</p>
      <ol className="progress__steps">
        {STEP_ROWS.map(([step, label], i) => (
          <li
            key={step}
            className={`progress__step${i === current ? ' progress__step--on' : i < current || current < 0 ? ' progress__step--done' : ''}`}
          >
            <span>{label}</span>
            {i === current && <span className="progress__msg">{run.stage.message}</span>}
            {i === current && run.stage.fraction !== undefined && (
              <span className="progress__bar">
                <span style={{ width: `${Math.round(run.stage.fraction * 100)}%` }} />
              </span>
            )}
          </li>
        ))}
      </ol>
    </section>
  );
}

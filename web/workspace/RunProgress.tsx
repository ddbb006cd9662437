// The progress of the run going on: its name, how long it has been working,
// and its four steps with the current one's message and bar. It redraws
// itself twice a second so that the elapsed time runs between stages.
import { useEffect, useState } from 'react';

import type { RunStage } from '../runs/planSetRun';
import { formatElapsed } from './format';
import type { RunState } from './intake';
import { progressRows } from './runSteps';
import './RunProgress.css';

const TICK_MS = 500;

// The run's `started` is read from the same monotonic clock.
const now = () => performance.now();

export function RunProgress({ run }: { run: RunState }) {
  const [at, setAt] = useState(now);
  useEffect(() => {
    const timer = setInterval(() => setAt(now()), TICK_MS);
    return () => clearInterval(timer);
  }, []);
  return (
    <section className="doc run" aria-live="polite" aria-label="Run progress">
      <h1>{run.name}</h1>
      <p className="meta">Working on this computer · {formatElapsed(Math.max(0, at - run.started))}</p>
      <ol className="run__steps">
        {progressRows(run.stage).map((row) => (
          <li key={row.step} className={row.state ?? undefined}>
            <span className="run__dot" aria-hidden="true" />
            <span>{row.label}</span>
            {row.state === 'now' && <StepDetail stage={run.stage} />}
          </li>
        ))}
      </ol>
    </section>
  );
}

function StepDetail({ stage }: { stage: RunStage }) {
  return (
    <>
      <span className="run__msg">{stage.message}</span>
      {stage.fraction !== undefined && (
        <span className="bar">
          <span style={{ width: `${Math.round(stage.fraction * 100)}%` }} />
        </span>
      )}
    </>
  );
}

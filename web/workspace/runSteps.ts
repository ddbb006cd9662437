// The rows of the progress view: the run's four steps, those before the
// current one done, the current one now. A stage whose step has no row
// (the run is done) marks none.
import type { RunStage, RunStep } from '../runs/planSetRun';

export const STEP_ROWS: readonly [RunStep, string][] = [
  ['read', 'Read every sheet'],
  ['markup', 'Mark up the sheets'],
  ['video', 'Record the walkthrough'],
  ['deliver', 'Deliver the five files'],
];

export interface ProgressRow {
  step: RunStep;
  label: string;
  state: 'done' | 'now' | null;
}

export function progressRows(stage: Pick<RunStage, 'step'>): ProgressRow[] {
  const current = STEP_ROWS.findIndex(([step]) => step === stage.step);
  return STEP_ROWS.map(([step, label], i) => ({
    step,
    label,
    state: current < 0 ? null : i < current ? 'done' : i === current ? 'now' : null,
  }));
}

// The walk dialog's clock, one step a display frame: the time since the last
// frame (at most 0.1 s, so a slow machine walks slower instead of skipping),
// the frame rate over half-second windows, the walk's progress while it
// plays, and when the panels take the progress (every 0.08 s of playing, and
// at the end).
export const WALK_CLOCK = {
  maxDt: 0.1,
  fpsWindow: 0.5,
  shownEvery: 0.08, // seconds between refreshes of the panels while playing
} as const;

export interface WalkClock {
  last: number; // milliseconds of the previous frame
  fpsTime: number;
  fpsFrames: number;
  sinceShown: number;
}

export const startClock = (now: number): WalkClock => ({ last: now, fpsTime: 0, fpsFrames: 0, sinceShown: 0 });

export interface ClockStep {
  progress: number;
  fps?: number; // a new frame-rate reading
  shown?: number; // the progress the panels take now
  ended?: boolean; // the walk reached its end on this frame
}

/** One frame at `now` ms; the progress advances by dt / length while `advancing`, up to 1. */
export function stepClock(clock: WalkClock, now: number, progress: number, advancing: boolean, length: number): ClockStep {
  const dt = Math.min(WALK_CLOCK.maxDt, Math.max(0, (now - clock.last) / 1000));
  clock.last = now;
  clock.fpsTime += dt;
  clock.fpsFrames++;
  const step: ClockStep = { progress };
  if (clock.fpsTime >= WALK_CLOCK.fpsWindow) {
    step.fps = Math.round(clock.fpsFrames / clock.fpsTime);
    clock.fpsTime = 0;
    clock.fpsFrames = 0;
  }
  if (advancing && progress < 1) {
    step.progress = Math.min(1, progress + dt / length);
    clock.sinceShown += dt;
    if (step.progress >= 1) {
      step.shown = 1;
      step.ended = true;
    } else if (clock.sinceShown >= WALK_CLOCK.shownEvery) {
      clock.sinceShown = 0;
      step.shown = step.progress;
    }
  }
  return step;
}

// The walk's clock: the time step's cap, the frame-rate windows, the panels'
// refreshes while playing and the end of the walk.
import { describe, expect, it } from 'vitest';

import { startClock, stepClock } from './walkClock';

describe('the walk clock', () => {
  it('walks at most 0.1 s a frame, however long the frame took', () => {
    const clock = startClock(0);
    expect(stepClock(clock, 1000, 0, true, 10).progress).toBeCloseTo(0.01);
  });

  it('reads the frame rate once half a second has gathered, and hands the panels the progress every 0.08 s', () => {
    const clock = startClock(0);
    const steps = Array.from({ length: 30 }, (_, i) => stepClock(clock, (i + 1) * 20, i * 0.002, true, 10));
    // 20 ms frames: 50 fps once 25 frames have gathered.
    expect(steps.flatMap((s, i) => (s.fps === undefined ? [] : [[i, s.fps]]))).toEqual([[24, 50]]);
    expect(steps.flatMap((s, i) => (s.shown === undefined ? [] : [i]))).toEqual([3, 7, 11, 15, 19, 23, 27]);
  });

  it('stands still while paused and ends the walk at 1', () => {
    const clock = startClock(0);
    expect(stepClock(clock, 50, 0.4, false, 10)).toEqual({ progress: 0.4 });
    expect(stepClock(clock, 100, 0.998, true, 10)).toEqual({ progress: 1, shown: 1, ended: true });
    expect(stepClock(clock, 150, 1, true, 10)).toEqual({ progress: 1 });
  });
});

// One drawing at a time on the viewer's canvas: a request cancels the one in
// flight and starts only once that has ended, and requests made meanwhile
// give way to the latest.
import { describe, expect, it } from 'vitest';

import { createDrawQueue, type DrawJob } from './drawQueue';

/** A renderer task that ends only when the test ends it, even after a cancel, as the real one does. */
function fakeCanvas() {
  const log: string[] = [];
  let drawing = 0;
  const ends = new Map<string, () => void>();
  const job =
    (name: string): DrawJob =>
    async (control) => {
      if (control.cancelled) return;
      if (drawing > 0) throw new Error('Cannot use the same canvas during multiple render() operations');
      drawing++;
      log.push(`start ${name}`);
      control.onCancel(() => log.push(`cancel ${name}`));
      await new Promise<void>((resolve) => ends.set(name, resolve));
      drawing--;
      log.push(control.cancelled ? `dropped ${name}` : `drawn ${name}`);
    };
  const end = async (name: string) => {
    ends.get(name)!();
    for (let i = 0; i < 5; i++) await Promise.resolve();
  };
  return { log, job, end };
}

describe('the draw queue', () => {
  it('waits for a cancelled drawing to end before the next starts, and draws only the latest of quick requests', async () => {
    const canvas = fakeCanvas();
    const queue = createDrawQueue();
    queue.request(canvas.job('100%'));
    queue.request(canvas.job('150%'));
    queue.request(canvas.job('225%'));
    queue.request(canvas.job('338%'));
    expect(canvas.log).toEqual(['start 100%', 'cancel 100%']);
    await canvas.end('100%');
    expect(canvas.log).toEqual(['start 100%', 'cancel 100%', 'dropped 100%', 'start 338%']);
    await canvas.end('338%');
    await queue.idle();
    expect(canvas.log.slice(-1)).toEqual(['drawn 338%']);
  });

  it('a failed drawing lets the next one draw', async () => {
    const queue = createDrawQueue();
    const drawn: string[] = [];
    queue.request(async () => {
      throw new Error('bad page');
    });
    await queue.idle();
    queue.request(async () => void drawn.push('next'));
    await queue.idle();
    expect(drawn).toEqual(['next']);
  });

  it('stop cancels the drawing in flight and drops the waiting one', async () => {
    const canvas = fakeCanvas();
    const queue = createDrawQueue();
    queue.request(canvas.job('a'));
    queue.request(canvas.job('b'));
    queue.stop();
    await canvas.end('a');
    await queue.idle();
    expect(canvas.log).toEqual(['start a', 'cancel a', 'dropped a']);
  });
});

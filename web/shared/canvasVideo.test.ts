// The encoder path hands each frame to the encoder with the picture of that
// frame on the canvas, whether the job draws a frame in one step or sets its
// render going first (the next frame's render then overlaps the encoding of
// this one), and every render is set going before its frame is completed.
// Work a frame needs first is done before that frame is drawn, once, and
// with the stream recorder paused. The stream recorder gives the page a turn
// after every frame, also when the frames are drawn slower than real time.
import { afterEach, describe, expect, it, vi } from 'vitest';

import { encodeCanvasFrames, recordCanvasFrames, type CanvasVideoJob } from './canvasVideo';

interface FakeCanvas {
  shows: number;
}

function fakeEncoder(encoded: { shows: number; key: boolean }[]) {
  class FakeFrame {
    shows: number;
    constructor(canvas: FakeCanvas) {
      this.shows = canvas.shows;
    }
    close() {}
  }
  class FakeEncoder {
    state = 'unconfigured';
    encodeQueueSize = 0;
    configure() {
      this.state = 'configured';
    }
    encode(frame: FakeFrame, options: { keyFrame: boolean }) {
      encoded.push({ shows: frame.shows, key: options.keyFrame });
    }
    flush() {
      return Promise.resolve();
    }
    close() {
      this.state = 'closed';
    }
  }
  vi.stubGlobal('VideoFrame', FakeFrame);
  vi.stubGlobal('VideoEncoder', FakeEncoder);
}

// A stream recorder that records its states and hands over `data` when stopped.
function fakeRecorder(data: Uint8Array<ArrayBuffer>) {
  const made: { state: string }[] = [];
  class FakeRecorder {
    static isTypeSupported = () => true;
    state = 'inactive';
    ondataavailable: ((e: { data: Blob }) => void) | null = null;
    onstop: (() => void) | null = null;
    constructor() {
      made.push(this);
    }
    start() {
      this.state = 'recording';
    }
    pause() {
      this.state = 'paused';
    }
    resume() {
      this.state = 'recording';
    }
    stop() {
      this.state = 'inactive';
      this.ondataavailable?.({ data: new Blob([data]) });
      this.onstop?.();
    }
  }
  vi.stubGlobal('MediaRecorder', FakeRecorder);
  return made;
}

afterEach(() => {
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('encodeCanvasFrames', () => {
  it.each([
    ['drawn in one step', false],
    ['render set going first', true],
  ])('encodes frame f showing frame f, in order, with key frames where asked (%s)', async (_name, split) => {
    const encoded: { shows: number; key: boolean }[] = [];
    fakeEncoder(encoded);
    const canvas: FakeCanvas = { shows: -1 };
    const log: string[] = [];
    let rendered = -1; // the frame whose render is under way
    const frames = 7;
    const job: CanvasVideoJob = {
      spec: { width: 16, height: 16, fps: 30, bitrate: 1000, frames, keyFrameEvery: 3, progressEvery: 2 },
      canvas: canvas as unknown as HTMLCanvasElement,
      draw(f) {
        log.push(`draw ${f}`);
        if (!split) rendered = f;
        canvas.shows = rendered;
      },
      progress() {},
      ...(split
        ? {
            start(f: number) {
              log.push(`start ${f}`);
              rendered = f;
            },
          }
        : {}),
    };
    // No chunks come out of the fake encoder, so the muxer has nothing to write.
    await encodeCanvasFrames(job).catch(() => {});
    expect(encoded.map((e) => e.shows)).toEqual([0, 1, 2, 3, 4, 5, 6]);
    expect(encoded.map((e) => e.key)).toEqual([true, false, false, true, false, false, true]);
    if (split) {
      // Each render starts once, after the frame before it is complete and before its own.
      const want = ['start 0'];
      for (let f = 0; f < frames; f++) want.push(`draw ${f}`, ...(f + 1 < frames ? [`start ${f + 1}`] : []));
      expect(log).toEqual(want);
    }
  });
});

// Frames 0–1 belong to one shot and 2–4 to the next, whose images take a while.
function shotJob(log: string[], state: () => string): CanvasVideoJob {
  const shotOf = [0, 0, 1, 1, 1];
  let prepared = -1;
  return {
    spec: { width: 16, height: 16, fps: 30, bitrate: 1000, frames: shotOf.length, keyFrameEvery: 60, progressEvery: 15 },
    canvas: { captureStream: () => ({ getTracks: () => [] }) } as unknown as HTMLCanvasElement,
    prepare(f) {
      if (shotOf[f] === prepared) return undefined;
      prepared = shotOf[f];
      const shot = prepared;
      // The work runs later, in turns of its own.
      return new Promise((resolve) =>
        setTimeout(() => {
          log.push(`prepare shot ${shot} (${state()})`);
          resolve();
        }, 5),
      );
    },
    draw(f) {
      log.push(`draw ${f}`);
    },
    progress() {},
  };
}

describe('frames that need work first', () => {
  it('prepares each shot once, before its first frame is drawn', async () => {
    fakeEncoder([]);
    const log: string[] = [];
    await encodeCanvasFrames(shotJob(log, () => 'encoding')).catch(() => {});
    expect(log).toEqual([
      'prepare shot 0 (encoding)',
      'draw 0',
      'draw 1',
      'prepare shot 1 (encoding)',
      'draw 2',
      'draw 3',
      'draw 4',
    ]);
  });

  it('pauses the stream recorder while a later shot is prepared', async () => {
    const recorders = fakeRecorder(new Uint8Array([1]));
    const log: string[] = [];
    await recordCanvasFrames(
      shotJob(log, () => recorders[0]?.state ?? 'none'),
      'cannot record',
    );
    expect(log).toEqual([
      'prepare shot 0 (inactive)',
      'draw 0',
      'draw 1',
      'prepare shot 1 (paused)',
      'draw 2',
      'draw 3',
      'draw 4',
    ]);
  });
});

describe('recordCanvasFrames', () => {
  it('lets the page take every frame before the next is drawn, when drawing falls behind real time', async () => {
    fakeRecorder(new Uint8Array([1, 2, 3]));
    // Every reading of the clock is a frame time later: the drawing is always behind.
    let clock = 0;
    vi.spyOn(performance, 'now').mockImplementation(() => (clock += 100));
    const canvas = { captureStream: () => ({ getTracks: () => [] }) };
    const taken: number[] = [];
    const seenAtDraw: number[][] = [];
    const frames = 5;
    const job: CanvasVideoJob = {
      spec: { width: 16, height: 16, fps: 30, bitrate: 1000, frames, keyFrameEvery: 60, progressEvery: 15 },
      canvas: canvas as unknown as HTMLCanvasElement,
      start(f) {
        seenAtDraw.push([...taken]);
        // The page takes the picture in a turn of its own, as a captured stream does.
        setTimeout(() => taken.push(f), 0);
      },
      draw() {},
      progress() {},
    };
    const bytes = await recordCanvasFrames(job, 'cannot record');
    expect(bytes.length).toBe(3);
    expect(seenAtDraw).toEqual(Array.from({ length: frames }, (_, f) => Array.from({ length: f }, (_, i) => i)));
  });
});

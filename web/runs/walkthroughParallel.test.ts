// The hand-out of frame groups to workers and the muxing of what they answer,
// with stand-ins for the workers, the page images and the image copies: the
// MP4 is read back to see that the frames are in order whatever order the
// groups finish in, and every worker holds the images each of its frames is
// painted from.
import { ALL_FORMATS, BufferSource, EncodedPacketSink, Input } from 'mediabunny';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

import type { DecoderSetup } from '../shared/videoEncoder';
import { detailKey, shotImageKeys, wideKey, type PageImages } from './walkthroughImages';
import {
  encodeInWorkers,
  groupSpan,
  PARALLEL,
  workerCount,
  WorkersUnavailable,
  type FromWorker,
  type GroupChunk,
  type ToWorker,
} from './walkthroughParallel';
import { frameTimeline, type Box, type WalkthroughShot } from './walkthroughStoryboard';

const whole: Box = { x: 0, y: 0, w: 2592, h: 1264 };
const close: Box = { x: 900, y: 500, w: 420, h: 205 };
const card = (dur: number): WalkthroughShot => ({ kind: 'card', dur, title: 'T', lines: [] });
const page = (p: number, dur: number, zoom: boolean): WalkthroughShot => ({
  kind: 'page',
  dur,
  page: p,
  from: whole,
  to: zoom ? close : whole,
  caption: '',
  sub: '',
  accent: '#B08D3F',
});
// 30 + 75 + 57 + 90 + 45 + 30 = 327 frames: six groups, the last of 27;
// groups that start and end inside shots, and page 0 shown again after page 1.
const SHOTS = [card(1), page(0, 2.5, false), page(1, 1.9, true), page(0, 3, true), page(2, 1.5, false), card(1)];

// The decoder setup this web view's encoder gives for 1280 × 720 Main.
const SETUP: DecoderSetup = {
  codec: 'avc1.4d0028',
  codedWidth: 1280,
  codedHeight: 720,
  description: new Uint8Array([
    0x01, 0x4d, 0x4c, 0x1f, 0xff, 0xe1, 0x00, 0x12, 0x67, 0x4d, 0x4c, 0x1f, 0x8c, 0x8d, 0x40, 0x28, 0x02, 0xdd, 0x37, 0x01, 0x0d,
    0x01, 0x07, 0x84, 0x42, 0x35, 0x01, 0x00, 0x04, 0x68, 0xce, 0x3c, 0x80,
  ]),
};

interface Scenario {
  unavailable?: boolean; // the worker cannot paint or encode
  failOnGroup?: number; // the worker fails on this group
  hangOnGroup?: number; // the worker never answers this group
  otherSetupOnGroup?: number; // this group's encoder gives a setup of its own
}

// Stand-in workers: each keeps the images sent to it, checks that every frame
// of a group can be painted from them, and answers a group with one chunk per
// frame (its data the frame number) after a number of timer turns that makes
// later groups finish first.
function fakeWorkers(shots: WalkthroughShot[], scenario: Scenario) {
  const timeline = frameTimeline(shots);
  const missing: string[] = [];
  const started: FakeWorker[] = [];
  class FakeWorker {
    onmessage: ((e: MessageEvent<FromWorker>) => void) | null = null;
    onerror: ((e: ErrorEvent) => void) | null = null;
    onmessageerror: (() => void) | null = null;
    held = new Set<string>();
    terminated = false;
    groups: number[] = [];
    constructor() {
      started.push(this);
    }
    private answer(m: FromWorker, turns: number) {
      const go = (left: number) =>
        setTimeout(() =>
          left > 0 ? go(left - 1) : this.terminated || this.onmessage?.({ data: m } as MessageEvent<FromWorker>),
        );
      go(turns);
    }
    postMessage(m: ToWorker) {
      if (m.type === 'init')
        return this.answer(scenario.unavailable ? { type: 'unavailable', reason: 'no encoder' } : { type: 'ready' }, 0);
      this.groups.push(m.group);
      m.images.forEach((i) => this.held.add(i.key));
      m.drop.forEach((key) => this.held.delete(key));
      if (m.group === scenario.failOnGroup) return this.answer({ type: 'failed', message: 'Encoding failed.' }, 0);
      if (m.group === scenario.hangOnGroup) return;
      const chunks: GroupChunk[] = [];
      for (let g = m.first; g < m.first + m.count; g++) {
        for (const key of shotImageKeys(shots, timeline[g].shot)) if (!this.held.has(key)) missing.push(`${g} ${key}`);
        const chunk = {
          key: g % 60 === 0,
          timestamp: Math.round((g * 1e6) / 30),
          duration: 33333,
          data: new Uint8Array([g >> 8, g & 255]),
        };
        const setup = m.group === scenario.otherSetupOnGroup ? { ...SETUP, codedWidth: 1920 } : SETUP;
        chunks.push(g === m.first ? { chunk, setup } : { chunk });
      }
      this.answer({ type: 'tick', frames: m.count }, 0);
      this.answer({ type: 'group', group: m.group, chunks }, 4 * (10 - m.group));
    }
    terminate() {
      this.terminated = true;
    }
  }
  return { started, missing, startWorker: () => new FakeWorker() as unknown as Worker };
}

// Page images rendered on demand; a released image is gone for good.
function fakeImages(shots: WalkthroughShot[], renderFailsAt?: number) {
  const kept = new Set<string>();
  const rendered: string[] = [];
  const images: PageImages = {
    async ensure(i) {
      if (i === renderFailsAt) throw new Error('Invalid PDF structure.');
      for (const key of shotImageKeys(shots, i)) {
        if (!kept.has(key)) rendered.push(key);
        kept.add(key);
      }
    },
    get: (key) => (kept.has(key) ? { image: {} as CanvasImageSource, box: whole, scale: 1 } : undefined),
    releaseBefore(i) {
      for (const key of [...kept]) {
        const last = Math.max(...shots.flatMap((_, s) => (shotImageKeys(shots, s).includes(key) ? [s] : [])));
        if (last < i) kept.delete(key);
      }
    },
    releaseAll: () => kept.clear(),
  };
  return { images, rendered };
}

async function readBack(bytes: Uint8Array) {
  const input = new Input({ source: new BufferSource(bytes), formats: ALL_FORMATS });
  const track = (await input.getPrimaryVideoTrack())!;
  const frames: { g: number; key: boolean; timestamp: number }[] = [];
  for await (const p of new EncodedPacketSink(track).packets()) {
    frames.push({ g: (p.data[0] << 8) | p.data[1], key: p.type === 'key', timestamp: Math.round(p.timestamp * 1e6) });
  }
  return frames;
}

function job(shots: WalkthroughShot[], cores: number, scenario: Scenario = {}, renderFailsAt?: number) {
  const workers = fakeWorkers(shots, scenario);
  const { images, rendered } = fakeImages(shots, renderFailsAt);
  const progress: number[] = [];
  const run = () =>
    encodeInWorkers({
      shots,
      texts: { PRODUCT_NAME: 'Varnolt', POWERED_BY: 'Powered by Tovik OS' },
      mark: {} as ImageBitmap,
      fonts: [],
      images,
      progress: (done) => progress.push(done),
      startWorker: workers.startWorker,
      cores,
    });
  return { run, workers, rendered, progress };
}

describe('workers for the machine', () => {
  it.each([
    [undefined, 40, 1], // unknown cores: one worker
    [1, 40, 1],
    [2, 40, 1], // never fewer than one
    [4, 40, 2],
    [8, 40, 6], // two cores left to the page
    [64, 40, PARALLEL.maxWorkers],
    [8, 3, 3], // no more workers than groups
  ])('%s cores, %s groups: %s workers', (cores, groups, n) => {
    expect(workerCount(cores, groups)).toBe(n);
  });
});

describe('frame groups', () => {
  it('cover every frame once, each starting on a key frame, with the shots they touch', () => {
    const timeline = frameTimeline(SHOTS);
    const spans = Array.from({ length: Math.ceil(timeline.length / 60) }, (_, k) => groupSpan(timeline, k));
    expect(spans.map((s) => [s.first, s.count, s.firstShot, s.lastShot])).toEqual([
      [0, 60, 0, 1],
      [60, 60, 1, 2],
      [120, 60, 2, 3],
      [180, 60, 3, 3],
      [240, 60, 3, 5],
      [300, 27, 5, 5],
    ]);
  });
});

describe('encoding in workers', () => {
  beforeEach(() => {
    vi.stubGlobal('createImageBitmap', async () => ({ close() {} }));
  });
  afterEach(() => vi.unstubAllGlobals());

  it.each([1, 3, 8])('muxes the frames in order when later groups finish first (%s cores)', async (cores) => {
    const { run, workers, rendered, progress } = job(SHOTS, cores);
    const frames = await readBack(await run());
    const total = frameTimeline(SHOTS).length;
    expect(frames.map((f) => f.g)).toEqual(Array.from({ length: total }, (_, g) => g));
    expect(frames.map((f) => f.timestamp)).toEqual(frames.map((f) => Math.round((f.g * 1e6) / 30)));
    expect(frames.filter((f) => f.key).map((f) => f.g)).toEqual([0, 60, 120, 180, 240, 300]);
    expect(workers.missing).toEqual([]); // every frame painted from images its worker holds
    expect(workers.started).toHaveLength(workerCount(cores, 6));
    expect(workers.started.every((w) => w.terminated)).toBe(true);
    expect(workers.started.flatMap((w) => w.groups).sort()).toEqual([0, 1, 2, 3, 4, 5]);
    // Page 0 is rendered again after page 1 only if it was let go in between: it is not.
    expect(rendered).toEqual([wideKey(0), wideKey(1), detailKey(2), detailKey(3), wideKey(2)]);
    expect(progress[0]).toBe(0);
    expect(progress).toEqual([...progress].sort((a, b) => a - b));
    expect(progress[progress.length - 1]).toBeGreaterThan(total - PARALLEL.progressEvery);
  });

  it.each<[string, Scenario]>([
    ['a worker that cannot encode', { unavailable: true }],
    ['a worker failing on the way', { failOnGroup: 3 }],
    ['a worker whose encoder differs', { otherSetupOnGroup: 2 }],
  ])('gives way to the main thread for %s, and ends its workers', async (_, scenario) => {
    const { run, workers } = job(SHOTS, 4, scenario);
    await expect(run()).rejects.toBeInstanceOf(WorkersUnavailable);
    expect(workers.started.every((w) => w.terminated)).toBe(true);
  });

  it('gives way to the main thread when a worker stops answering', async () => {
    vi.useFakeTimers();
    try {
      const { run, workers } = job(SHOTS, 4, { hangOnGroup: 2 });
      const failure = run().catch((e: unknown) => e);
      await vi.runAllTimersAsync();
      expect(await failure).toBeInstanceOf(WorkersUnavailable);
      expect(workers.started.every((w) => w.terminated)).toBe(true);
    } finally {
      vi.useRealTimers();
    }
  });

  it('fails with the renderer’s error when a page cannot be rendered', async () => {
    const { run, workers } = job(SHOTS, 4, {}, 3);
    const failure = await run().catch((e: unknown) => e);
    expect(failure).toBeInstanceOf(Error);
    expect(failure).not.toBeInstanceOf(WorkersUnavailable);
    expect((failure as Error).message).toBe('Invalid PDF structure.');
    expect(workers.started.every((w) => w.terminated)).toBe(true);
  });
});

// The walkthrough painted and encoded by a few workers at once: the frames go
// out in groups of 60 (each starts with a key frame, so each decodes on its
// own), every worker paints its groups on its own canvas from its own copies
// of the page images and encodes them with its own encoder; the chunks come
// back and are muxed here in frame order into one MP4.
//
// Contract: the page images are rendered here, on the main thread, shot by
// shot as the groups go out; progress(done, total) reports the frames encoded
// so far (0 first, then about every 30). Rejects with WorkersUnavailable when
// the workers cannot start, cannot paint or encode, or fail on the way (the
// caller then encodes on the main thread), and with the renderer's own error
// when a page cannot be rendered.
import type { FrameTexts } from './walkthroughFrame';
import type { PageImages } from './walkthroughImages';
import { lastUses, shotImageKeys } from './walkthroughImages';
import { FRAME, frameTimeline, WALKTHROUGH_VIDEO, type Box, type WalkthroughShot } from './walkthroughStoryboard';
import { EncoderFailure, type ChunkRecord, type DecoderSetup } from '../shared/videoEncoder';
import { openMp4Muxer } from '../shared/videoMuxer';
import type { FontSource } from './workerFonts';

export const PARALLEL = {
  groupFrames: WALKTHROUGH_VIDEO.keyFrameEvery, // a group starts on a key frame
  // Cores left to the page: its main thread renders the pages and muxes,
  // and the PDF renderer parses in a worker of its own.
  pageCores: 2,
  maxWorkers: 8,
  // Groups handed to a worker at once: one being encoded and one waiting, so
  // that no worker idles while the next pages render.
  groupsPerWorker: 2,
  // Shots rendered ahead of the last one handed out, so that the main thread
  // renders while it waits for a worker; each holds a page image or two.
  renderAheadShots: 2,
  readyMs: 20_000, // a worker that has not said whether it can encode by then cannot
  // Workers note every 15 frames; silence this long while groups are out
  // means they hang, and the main thread takes over.
  silenceMs: 60_000,
  progressEvery: 30, // frames between progress reports
} as const;

export interface SentImage {
  key: string;
  image: ImageBitmap;
  box: Box;
  scale: number;
}

export interface GroupChunk {
  chunk: ChunkRecord;
  setup?: DecoderSetup;
}

export type ToWorker =
  | { type: 'init'; shots: WalkthroughShot[]; texts: FrameTexts; fonts: FontSource[]; mark: ImageBitmap }
  | { type: 'group'; group: number; first: number; count: number; images: SentImage[]; drop: string[] };

export type FromWorker =
  | { type: 'ready' }
  | { type: 'unavailable'; reason: string }
  | { type: 'tick'; frames: number }
  | { type: 'group'; group: number; chunks: GroupChunk[] }
  | { type: 'failed'; message: string };

export class WorkersUnavailable extends Error {}

// Workers for a machine of `cores` cores (unknown: one) and a video of `groups` groups.
export function workerCount(cores: number | undefined, groups: number): number {
  const free = (cores ?? 0) - PARALLEL.pageCores;
  return Math.max(1, Math.min(free, PARALLEL.maxWorkers, groups));
}

// Group k's frames and the shots they belong to.
export function groupSpan(timeline: { shot: number }[], k: number) {
  const first = k * PARALLEL.groupFrames;
  const count = Math.min(PARALLEL.groupFrames, timeline.length - first);
  return { first, count, firstShot: timeline[first].shot, lastShot: timeline[first + count - 1].shot };
}

export interface ParallelJob {
  shots: WalkthroughShot[];
  texts: FrameTexts;
  mark: ImageBitmap;
  fonts: FontSource[];
  images: PageImages;
  progress(done: number, total: number): void;
  startWorker(): Worker;
  cores: number | undefined;
}

interface Lane {
  worker: Worker;
  held: Set<string>;
  outstanding: number;
  ready: Promise<void>;
}

export async function encodeInWorkers(job: ParallelJob): Promise<Uint8Array> {
  const { shots, images } = job;
  const timeline = frameTimeline(shots);
  const total = timeline.length;
  const groups = Math.ceil(total / PARALLEL.groupFrames);
  if (groups === 0) throw new WorkersUnavailable('There are no frames to encode.');
  const last = lastUses(shots);

  let fail!: (e: Error) => void;
  const failed = new Promise<never>((_, reject) => (fail = reject));
  failed.catch(() => {});
  const race = <T>(p: Promise<T>) => Promise.race([p, failed]);

  let encoded = 0;
  let slotFreed: () => void = () => {};
  const results = new Map<number, GroupChunk[]>();
  let nextToMux = 0;
  let muxing = Promise.resolve();
  let allMuxed!: () => void;
  const muxed = new Promise<void>((resolve) => (allMuxed = resolve));
  const muxer = await openMp4Muxer(FRAME.fps);

  const pump = () => {
    muxing = muxing
      .then(async () => {
        while (results.has(nextToMux)) {
          const chunks = results.get(nextToMux)!;
          results.delete(nextToMux);
          for (const { chunk, setup } of chunks) await muxer.add(chunk, setup);
          nextToMux++;
        }
        if (nextToMux === groups) allMuxed();
      })
      .catch((e: unknown) => fail(e instanceof EncoderFailure ? new WorkersUnavailable(e.message) : (e as Error)));
  };

  let silence: ReturnType<typeof setTimeout> | undefined;
  const heard = () => {
    clearTimeout(silence);
    if (lanes.some((l) => l.outstanding > 0)) {
      silence = setTimeout(() => fail(new WorkersUnavailable('The walkthrough workers stopped answering.')), PARALLEL.silenceMs);
    }
  };

  const lanes: Lane[] = [];
  const start = async (): Promise<Lane> => {
    let worker: Worker;
    try {
      worker = job.startWorker();
    } catch (e) {
      throw new WorkersUnavailable(e instanceof Error ? e.message : String(e));
    }
    const lane: Lane = { worker, held: new Set(), outstanding: 0, ready: Promise.resolve() };
    lane.ready = new Promise<void>((resolve, reject) => {
      const timer = setTimeout(() => reject(new WorkersUnavailable('A walkthrough worker did not start.')), PARALLEL.readyMs);
      const lost = (why: string) => {
        clearTimeout(timer);
        const e = new WorkersUnavailable(why);
        reject(e);
        fail(e);
      };
      worker.onerror = (event: ErrorEvent) => {
        event.preventDefault?.();
        lost(event.message || 'A walkthrough worker stopped.');
      };
      worker.onmessageerror = () => lost('A walkthrough worker sent what could not be read.');
      worker.onmessage = (event: MessageEvent<FromWorker>) => {
        const m = event.data;
        queueMicrotask(heard);
        if (m.type === 'ready') {
          clearTimeout(timer);
          resolve();
        } else if (m.type === 'unavailable' || m.type === 'failed') {
          lost(m.type === 'unavailable' ? m.reason : m.message);
        } else if (m.type === 'tick') {
          const before = Math.floor(encoded / PARALLEL.progressEvery);
          encoded += m.frames;
          if (Math.floor(encoded / PARALLEL.progressEvery) > before) job.progress(encoded, total);
        } else if (m.type === 'group') {
          lane.outstanding--;
          results.set(m.group, m.chunks);
          pump();
          slotFreed();
        }
      };
    });
    lane.ready.catch(() => {});
    const mark = await createImageBitmap(job.mark);
    const init: ToWorker = { type: 'init', shots, texts: job.texts, fonts: job.fonts, mark };
    worker.postMessage(init, [mark]);
    return lane;
  };

  // Shots render in order, one after another, each once.
  const rendering: Promise<void>[] = [];
  const ready = (shot: number): Promise<void> => {
    const upTo = Math.min(shot, shots.length - 1);
    for (let s = rendering.length; s <= upTo; s++) {
      rendering[s] = (rendering[s - 1] ?? Promise.resolve()).then(() => images.ensure(s));
      rendering[s].catch(() => {});
    }
    return rendering[upTo];
  };

  try {
    const n = workerCount(job.cores, groups);
    for (let i = 0; i < n; i++) lanes.push(await start());
    job.progress(0, total);
    for (let k = 0; k < groups; k++) {
      const span = groupSpan(timeline, k);
      ready(span.lastShot + PARALLEL.renderAheadShots); // the next shots render while workers encode
      await race(ready(span.lastShot));
      let lane: Lane | undefined;
      while (
        !(lane = lanes.filter((l) => l.outstanding < PARALLEL.groupsPerWorker).sort((a, b) => a.outstanding - b.outstanding)[0])
      ) {
        await race(new Promise<void>((resolve) => (slotFreed = resolve)));
      }
      await race(lane.ready);
      const needed = new Set<string>();
      for (let s = span.firstShot; s <= span.lastShot; s++) shotImageKeys(shots, s).forEach((key) => needed.add(key));
      const drop = [...lane.held].filter((key) => (last.get(key) ?? -1) < span.firstShot);
      const sent: SentImage[] = [];
      for (const key of needed) {
        if (lane.held.has(key)) continue;
        const rendered = images.get(key);
        if (!rendered) continue;
        sent.push({ key, image: await createImageBitmap(rendered.image), box: rendered.box, scale: rendered.scale });
      }
      drop.forEach((key) => lane.held.delete(key));
      sent.forEach(({ key }) => lane.held.add(key));
      lane.outstanding++;
      heard();
      const message: ToWorker = { type: 'group', group: k, first: span.first, count: span.count, images: sent, drop };
      lane.worker.postMessage(
        message,
        sent.map((s) => s.image),
      );
      // Later groups begin at this group's last shot or after it.
      images.releaseBefore(span.lastShot);
    }
    await race(muxed);
    await race(muxing);
    return await muxer.finish();
  } catch (e) {
    await muxer.cancel();
    // Pages rendering ahead finish before the caller renders on its own.
    await rendering[rendering.length - 1]?.catch(() => {});
    throw e instanceof EncoderFailure ? new WorkersUnavailable(e.message) : e;
  } finally {
    clearTimeout(silence);
    for (const lane of lanes) lane.worker.terminate();
  }
}

// A walkthrough worker: paints the groups of frames it is handed on its own
// canvas, from the page images sent with them, and encodes them with its own
// encoder; answers each group's chunks in frame order (walkthroughParallel.ts
// holds the messages and the other side).
import { paintWalkthroughFrame, type FrameTexts, type RenderedImage } from './walkthroughFrame';
import { frameImages } from './walkthroughImages';
import type { FromWorker, GroupChunk, ToWorker } from './walkthroughParallel';
import { frameTimeline, FRAME, WALKTHROUGH_VIDEO, type FrameAt, type WalkthroughShot } from './walkthroughStoryboard';
import { encoderAvailableHere, encoderConfig, openFrameEncoder, type FrameEncoder } from '../shared/videoEncoder';
import { installFonts } from './workerFonts';

interface WorkerScope {
  onmessage: ((event: MessageEvent<ToWorker>) => void) | null;
  postMessage(message: FromWorker, transfer?: Transferable[]): void;
  fonts: FontFaceSet;
}
const scope = self as unknown as WorkerScope;

const TICK_FRAMES = 15; // frames between progress notes to the page

let shots: WalkthroughShot[] = [];
let timeline: FrameAt[] = [];
let texts: FrameTexts;
let mark: ImageBitmap;
let canvas: OffscreenCanvas;
let encoder: FrameEncoder;
let chunks: GroupChunk[] = [];
const held = new Map<string, RenderedImage>();
const post = (message: FromWorker, transfer: Transferable[] = []) => scope.postMessage(message, transfer);
const text = (e: unknown) => (e instanceof Error ? e.message : String(e));

async function init(m: Extract<ToWorker, { type: 'init' }>) {
  if (typeof OffscreenCanvas === 'undefined') return post({ type: 'unavailable', reason: 'no OffscreenCanvas' });
  ({ shots, texts, mark } = m);
  timeline = frameTimeline(shots);
  canvas = new OffscreenCanvas(FRAME.width, FRAME.height);
  if (!canvas.getContext('2d', { willReadFrequently: true })) return post({ type: 'unavailable', reason: 'no 2D canvas' });
  if (!(await encoderAvailableHere(encoderConfig(WALKTHROUGH_VIDEO))))
    return post({ type: 'unavailable', reason: 'no video encoder' });
  if (scope.fonts) await installFonts(m.fonts, scope.fonts);
  encoder = openFrameEncoder((chunk, setup) => chunks.push(setup ? { chunk, setup } : { chunk }), WALKTHROUGH_VIDEO);
  post({ type: 'ready' });
}

async function group(m: Extract<ToWorker, { type: 'group' }>) {
  for (const { key, image, box, scale } of m.images) held.set(key, { image, box, scale });
  for (const key of m.drop) {
    (held.get(key)?.image as ImageBitmap | undefined)?.close();
    held.delete(key);
  }
  const images = frameImages(mark, (key) => held.get(key));
  chunks = [];
  let sinceTick = 0;
  for (let g = m.first; g < m.first + m.count; g++) {
    const { shot, t } = timeline[g];
    paintWalkthroughFrame(canvas, shots, shot, t, images, texts);
    await encoder.encode(canvas, g);
    if (++sinceTick === TICK_FRAMES) {
      post({ type: 'tick', frames: sinceTick });
      sinceTick = 0;
    }
  }
  await encoder.flush();
  if (sinceTick) post({ type: 'tick', frames: sinceTick });
  const done = chunks;
  chunks = [];
  post(
    { type: 'group', group: m.group, chunks: done },
    done.map((c) => c.chunk.data.buffer),
  );
}

// One message at a time: a group's frames must reach the encoder in order.
let queue = Promise.resolve();
scope.onmessage = (event) => {
  const m = event.data;
  queue = queue
    .then(() => (m.type === 'init' ? init(m) : group(m)))
    .catch((e: unknown) => post({ type: 'failed', message: text(e) }));
};

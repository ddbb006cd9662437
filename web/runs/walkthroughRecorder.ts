// "Walkthrough.mp4": the storyboard's frames painted on a canvas from pages of
// "Overlay.pdf" rendered on the main thread, encoded as H.264 with WebCodecs
// and muxed into an MP4 in memory, or, where that encoder is missing or
// fails, recorded in real time with the stream recorder.
import { BufferTarget, EncodedPacket, EncodedVideoPacketSource, Mp4OutputFormat, Output } from 'mediabunny';
import type { PDFDocumentProxy } from 'pdfjs-dist';

import type { TakeoffResult } from '../engine/records';
import { pdfjs } from '../shared/pdfRenderer';
import { loadVocabulary } from '../shared/vocabulary';
import { loadDeliverableFonts } from '../markup/deliverableFonts';
import { CANNOT_RECORD } from './walkthroughTexts';
import { paintWalkthroughFrame, type FrameImages, type FrameTexts, type RenderedImage } from './walkthroughFrame';
import {
  detailBox,
  frameCount,
  FRAME,
  walkthroughStoryboard,
  type Box,
  type PageSize,
  type WalkthroughShot,
} from './walkthroughStoryboard';

export type WalkthroughProgress = (done: number, total: number, message: string) => void;

export const ENCODER_CONFIG: VideoEncoderConfig = {
  codec: 'avc1.4d0028', // H.264 Main profile, level 4.0
  width: FRAME.width,
  height: FRAME.height,
  bitrate: 1_600_000,
  framerate: FRAME.fps,
  avc: { format: 'avc' }, // length-prefixed chunks and the encoder's own avcC
};

const RECORDING = {
  keyFrameEvery: 60, // one key frame every two seconds
  maxQueue: 8, // frames waiting in the encoder before painting pauses
  queuePollMs: 4,
  progressEvery: 30, // frames between progress reports and yields to the page
  recorderTypes: ['video/mp4;codecs=avc1', 'video/mp4'],
  recorderSliceMs: 1000,
  // Pixels per point of a page's overview image, and its widest size.
  wideScale: 1.4,
  wideMaxPixels: 3400,
  // Pixels per point of a zooming shot's sharper image: at most 3, and 15%
  // sharper than the close-up needs.
  detailMaxScale: 3,
  detailOversample: 1.15,
} as const;

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));
const percent = (g: number, total: number) => `Recording the walkthrough — ${Math.round((g / total) * 100)}%`;

// An error the video encoder reported; the recorder then takes over.
class EncoderFailure extends Error {}

// Paints frames and keeps the rendered images alive only while shots need
// them: each page's overview image is rendered once, when its first shot
// comes, and let go after its last; a detail image lives for its shot alone.
export interface ShotScene {
  prepare(shot: number): Promise<void>;
  paint(shot: number, t: number): void;
}

function releaseImage(rendered: RenderedImage | undefined) {
  const image = rendered?.image;
  if (typeof HTMLCanvasElement !== 'undefined' && image instanceof HTMLCanvasElement) {
    image.width = 0; // frees the pixels now rather than at collection
    image.height = 0;
  }
}

// Frames are read back for the encoder, and page images drawn into frames:
// all of them stay in memory the processor reaches, rather than on a graphics
// card each frame would be copied back from.
function newCanvas(width: number, height: number): HTMLCanvasElement {
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  canvas.getContext('2d', { willReadFrequently: true });
  return canvas;
}

// Renders `box` of a page (viewed points) at `scale` pixels per point on white.
async function renderBox(doc: PDFDocumentProxy, page: number, box: Box, scale: number): Promise<RenderedImage> {
  const pdfPage = await doc.getPage(page + 1);
  const canvas = newCanvas(Math.max(1, Math.round(box.w * scale)), Math.max(1, Math.round(box.h * scale)));
  const ctx = canvas.getContext('2d', { willReadFrequently: true });
  if (!ctx) throw new Error('This computer cannot draw the walkthrough frames.');
  ctx.fillStyle = '#FFFFFF';
  ctx.fillRect(0, 0, canvas.width, canvas.height);
  const viewport = pdfPage.getViewport({ scale });
  await pdfPage.render({
    canvas,
    canvasContext: ctx,
    viewport,
    transform: [1, 0, 0, 1, -box.x * scale, -box.y * scale],
    background: '#FFFFFF',
  }).promise;
  pdfPage.cleanup();
  return { image: canvas, box, scale };
}

function pageScene(
  canvas: HTMLCanvasElement,
  doc: PDFDocumentProxy,
  shots: WalkthroughShot[],
  pages: PageSize[],
  mark: CanvasImageSource,
  texts: FrameTexts,
  progress: (message: string) => void,
): ShotScene & { releaseAll(): void } {
  const wide = new Map<number, RenderedImage>();
  const lastUse = new Map<number, number>();
  shots.forEach((s, i) => s.kind === 'page' && lastUse.set(s.page, i));
  const pageShots = shots.filter((s) => s.kind === 'page').length;
  let detail: { shot: number; image: RenderedImage } | undefined;
  const images: FrameImages = {
    mark,
    wide: (page) => wide.get(page),
    detail: (shot) => (detail?.shot === shot ? detail.image : undefined),
  };
  return {
    async prepare(i) {
      for (const [page, image] of wide) {
        if ((lastUse.get(page) ?? -1) < i) {
          releaseImage(image);
          wide.delete(page);
        }
      }
      releaseImage(detail?.image);
      detail = undefined;
      const shot = shots[i];
      if (shot.kind !== 'page') return;
      const n = shots.slice(0, i + 1).filter((s) => s.kind === 'page').length;
      progress(`Framing shot ${n} of ${pageShots}`);
      if (!wide.has(shot.page)) {
        const { width, height } = pages[shot.page];
        const scale = Math.min(RECORDING.wideScale, RECORDING.wideMaxPixels / width);
        wide.set(shot.page, await renderBox(doc, shot.page, { x: 0, y: 0, w: width, h: height }, scale));
      }
      const box = detailBox(shot);
      if (box) {
        const scale = Math.min(RECORDING.detailMaxScale, (FRAME.width / shot.to.w) * RECORDING.detailOversample);
        detail = { shot: i, image: await renderBox(doc, shot.page, box, scale) };
      }
    },
    paint(i, t) {
      paintWalkthroughFrame(canvas, shots, i, t, images, texts);
    },
    releaseAll() {
      for (const image of wide.values()) releaseImage(image);
      wide.clear();
      releaseImage(detail?.image);
      detail = undefined;
    },
  };
}

// Whether the web view's encoder takes the configuration; an error while
// asking counts as no.
async function encoderSupported(): Promise<boolean> {
  if (typeof VideoEncoder === 'undefined' || typeof VideoFrame === 'undefined') return false;
  // WebKitGTK (2.50) starts its media framework with the page's first media
  // call, and when that call is the encoder's question its web process aborts
  // in the framework's start-up: the page goes blank and the run never ends.
  // A question to the stream recorder first starts the framework cleanly.
  try {
    if (typeof MediaRecorder !== 'undefined') MediaRecorder.isTypeSupported(RECORDING.recorderTypes[0]);
  } catch {
    // asked only to start the framework; the answer is not needed here
  }
  try {
    return (await VideoEncoder.isConfigSupported(ENCODER_CONFIG)).supported === true;
  } catch {
    return false;
  }
}

async function encodeWithWebCodecs(
  canvas: HTMLCanvasElement,
  shots: WalkthroughShot[],
  scene: ShotScene,
  progress: WalkthroughProgress,
): Promise<Uint8Array> {
  const output = new Output({ format: new Mp4OutputFormat({ fastStart: 'in-memory' }), target: new BufferTarget() });
  const source = new EncodedVideoPacketSource('avc');
  output.addVideoTrack(source, { frameRate: FRAME.fps });
  await output.start();
  let failure: Error | undefined;
  let muxing = Promise.resolve();
  const encoder = new VideoEncoder({
    output: (chunk, meta) => {
      // Packets go to the muxer one after another, in the encoder's order.
      muxing = muxing
        .then(() => source.add(EncodedPacket.fromEncodedChunk(chunk), meta))
        .catch((e: unknown) => {
          failure ??= e instanceof Error ? e : new Error(String(e));
        });
    },
    error: (e) => {
      failure ??= new EncoderFailure(e.message);
    },
  });
  try {
    encoder.configure(ENCODER_CONFIG);
    const total = shots.reduce((sum, s) => sum + frameCount(s), 0);
    let g = 0;
    for (let i = 0; i < shots.length; i++) {
      await scene.prepare(i);
      const n = frameCount(shots[i]);
      for (let j = 0; j < n; j++, g++) {
        scene.paint(i, j / n);
        const frame = new VideoFrame(canvas, {
          timestamp: Math.round((g * 1_000_000) / FRAME.fps),
          duration: Math.round(1_000_000 / FRAME.fps),
        });
        try {
          encoder.encode(frame, { keyFrame: g % RECORDING.keyFrameEvery === 0 });
        } finally {
          frame.close();
        }
        while (encoder.encodeQueueSize > RECORDING.maxQueue && !failure) await sleep(RECORDING.queuePollMs);
        if (failure) throw failure;
        if (g % RECORDING.progressEvery === 0) {
          progress(g, total, percent(g, total));
          await sleep(0);
        }
      }
    }
    await encoder.flush();
    await muxing;
    if (failure) throw failure;
    await output.finalize();
    const bytes = output.target.buffer;
    if (!bytes?.byteLength) throw new EncoderFailure('The encoder gave no video.');
    return new Uint8Array(bytes);
  } catch (e) {
    if (output.state !== 'finalized') await output.cancel().catch(() => {});
    // A broken encoder also throws from configure, encode or flush (as a
    // DOMException); the page's renderer fails with errors of its own.
    if (e instanceof EncoderFailure) throw e;
    if (failure instanceof EncoderFailure) throw failure;
    if (e instanceof DOMException) throw new EncoderFailure(e.message);
    throw e;
  } finally {
    if (encoder.state !== 'closed') encoder.close();
  }
}

function recorderType(): string | undefined {
  if (typeof MediaRecorder === 'undefined') return undefined;
  return RECORDING.recorderTypes.find((t) => MediaRecorder.isTypeSupported(t));
}

// Real-time recording of the canvas. While a shot's images are rendered the
// recorder is paused and the clock held, so the video shows no stall.
async function recordWithStreamRecorder(
  canvas: HTMLCanvasElement,
  shots: WalkthroughShot[],
  scene: ShotScene,
  progress: WalkthroughProgress,
): Promise<Uint8Array> {
  const mimeType = recorderType();
  if (!mimeType || typeof canvas.captureStream !== 'function') throw new Error(CANNOT_RECORD);
  const stream = canvas.captureStream(FRAME.fps);
  const recorder = new MediaRecorder(stream, { mimeType, videoBitsPerSecond: ENCODER_CONFIG.bitrate });
  const pieces: Blob[] = [];
  recorder.ondataavailable = (e) => {
    if (e.data.size > 0) pieces.push(e.data);
  };
  const stopped = new Promise<void>((resolve) => (recorder.onstop = () => resolve()));
  const total = shots.reduce((sum, s) => sum + frameCount(s), 0);
  try {
    await scene.prepare(0);
    scene.paint(0, 0);
    recorder.start(RECORDING.recorderSliceMs);
    let origin = performance.now();
    let g = 0;
    for (let i = 0; i < shots.length; i++) {
      if (i > 0) {
        const held = performance.now();
        recorder.pause();
        await scene.prepare(i);
        recorder.resume();
        origin += performance.now() - held;
      }
      const n = frameCount(shots[i]);
      for (let j = 0; j < n; j++, g++) {
        scene.paint(i, j / n);
        const wait = origin + ((g + 1) * 1000) / FRAME.fps - performance.now();
        if (wait > 0) await sleep(wait);
        if (g % RECORDING.progressEvery === 0) progress(g, total, percent(g, total));
      }
    }
  } finally {
    if (recorder.state !== 'inactive') recorder.stop();
    await stopped;
    for (const track of stream.getTracks()) track.stop();
  }
  const bytes = new Uint8Array(await new Blob(pieces, { type: mimeType }).arrayBuffer());
  if (!bytes.length) throw new Error(CANNOT_RECORD); // an empty video is no success
  return bytes;
}

// Encodes the shots with WebCodecs when the web view supports the encoder;
// an encoder error, or no encoder, falls back to the stream recorder.
export async function encodeShots(
  canvas: HTMLCanvasElement,
  shots: WalkthroughShot[],
  scene: ShotScene,
  progress: WalkthroughProgress,
): Promise<Uint8Array> {
  if (await encoderSupported()) {
    try {
      return await encodeWithWebCodecs(canvas, shots, scene, progress);
    } catch (e) {
      if (!(e instanceof EncoderFailure)) throw e;
    }
  }
  return recordWithStreamRecorder(canvas, shots, scene, progress);
}

// The brand mark the documents embed, fetched once with the document fonts.
async function loadMark(): Promise<ImageBitmap> {
  const { markPng } = await loadDeliverableFonts();
  return createImageBitmap(new Blob([markPng as Uint8Array<ArrayBuffer>], { type: 'image/png' }));
}

async function waitForFonts() {
  try {
    await Promise.all([document.fonts.load('500 26px "Newsreader"'), document.fonts.load('400 16px "Geist Sans"')]);
  } catch {
    // the frames fall back to the lists' other fonts
  }
}

// The walkthrough's MP4 bytes from "Overlay.pdf", the result and the number
// of index pages in front of the sheets. Rejects with the PDF reader's, the
// encoder's or the web view's error, or CANNOT_RECORD; the document is
// closed whether the recording succeeds or fails.
export async function recordWalkthrough(
  overlay: Uint8Array,
  result: TakeoffResult,
  indexCount: number,
  progress: WalkthroughProgress,
): Promise<Uint8Array> {
  const v = await loadVocabulary();
  await waitForFonts();
  const mark = await loadMark();
  const loading = pdfjs.getDocument({ data: overlay.slice() });
  let scene: ReturnType<typeof pageScene> | undefined;
  try {
    const doc = await loading.promise;
    const pages: PageSize[] = [];
    for (let p = 1; p <= doc.numPages; p++) {
      const page = await doc.getPage(p);
      const { width, height } = page.getViewport({ scale: 1 });
      pages.push({ width, height, rotate: page.rotate });
    }
    const shots = walkthroughStoryboard(result, pages, indexCount, v);
    const canvas = newCanvas(FRAME.width, FRAME.height);
    let shown = { done: 0, total: 1 };
    const report: WalkthroughProgress = (done, total, message) => {
      shown = { done, total };
      progress(done, total, message);
    };
    scene = pageScene(canvas, doc, shots, pages, mark, v, (message) => progress(shown.done, shown.total, message));
    return await encodeShots(canvas, shots, scene, report);
  } finally {
    scene?.releaseAll();
    mark.close();
    await loading.destroy();
  }
}

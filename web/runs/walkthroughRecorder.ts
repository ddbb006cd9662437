// "Walkthrough.mp4": the storyboard's frames painted from pages of
// "Overlay.pdf" rendered on the main thread, encoded as H.264 with WebCodecs
// and muxed into an MP4 in memory: by a few workers at once where the web
// view has them (walkthroughParallel.ts), else on the main thread; where that
// encoder is missing or fails, recorded in real time with the stream recorder.
import type { TakeoffResult } from '../engine/records';
import { pdfjs } from '../shared/pdfRenderer';
import { loadVocabulary } from '../shared/vocabulary';
import { loadDeliverableFonts } from '../markup/deliverableFonts';
import { encodeCanvasFrames, recordCanvasFrames, type CanvasVideoJob } from '../shared/canvasVideo';
import { EncoderFailure, encoderConfig, encoderSupported } from '../shared/videoEncoder';
import { CANNOT_RECORD, WALKTHROUGH_PATH_KEY } from './walkthroughTexts';
import { FRAME_WEB_FONTS, paintWalkthroughFrame, type FrameTexts } from './walkthroughFrame';
import { frameImages, newCanvas, pageImages, type PageImages } from './walkthroughImages';
import { encodeInWorkers, WorkersUnavailable } from './walkthroughParallel';
import {
  FRAME,
  frameTimeline,
  WALKTHROUGH_VIDEO,
  walkthroughStoryboard,
  type PageSize,
  type WalkthroughShot,
} from './walkthroughStoryboard';
import { pageFontSources } from './workerFonts';

export type WalkthroughProgress = (done: number, total: number, message: string) => void;

const WALKTHROUGH_PROGRESS_EVERY = 30; // frames between progress reports and yields to the page

const percent = (g: number, total: number) => `Recording the walkthrough — ${Math.round((g / total) * 100)}%`;

// Paints frames and keeps the rendered images alive only while shots need
// them: each page's overview image is rendered once, when its first shot
// comes, and let go after its last; a detail image lives for its shot alone.
export interface ShotScene {
  prepare(shot: number): Promise<void>;
  paint(shot: number, t: number): void;
}

function pageScene(
  canvas: HTMLCanvasElement,
  shots: WalkthroughShot[],
  images: PageImages,
  mark: CanvasImageSource,
  texts: FrameTexts,
): ShotScene {
  const frame = frameImages(mark, (key) => images.get(key));
  return {
    async prepare(i) {
      images.releaseBefore(i);
      await images.ensure(i);
    },
    paint(i, t) {
      paintWalkthroughFrame(canvas, shots, i, t, frame, texts);
    },
  };
}

// The shots as frames of the canvas video: each shot prepared when its first
// frame comes.
function shotFrames(
  canvas: HTMLCanvasElement,
  shots: WalkthroughShot[],
  scene: ShotScene,
  progress: WalkthroughProgress,
): CanvasVideoJob {
  const timeline = frameTimeline(shots);
  let prepared = -1;
  return {
    spec: { ...WALKTHROUGH_VIDEO, frames: timeline.length, progressEvery: WALKTHROUGH_PROGRESS_EVERY },
    canvas,
    prepare(g) {
      const { shot } = timeline[g];
      if (shot === prepared) return undefined;
      prepared = shot;
      return scene.prepare(shot);
    },
    draw(g) {
      const { shot, t } = timeline[g];
      scene.paint(shot, t);
    },
    progress(g) {
      progress(g, timeline.length, percent(g, timeline.length));
    },
  };
}

// Encodes the shots with WebCodecs when the web view supports the encoder:
// in workers when `inWorkers` is given and they can run, else on the main
// thread; an encoder error there, or no encoder, falls back to the stream
// recorder.
export async function encodeShots(
  canvas: HTMLCanvasElement,
  shots: WalkthroughShot[],
  scene: ShotScene,
  progress: WalkthroughProgress,
  inWorkers?: () => Promise<Uint8Array>,
): Promise<Uint8Array> {
  if (await encoderSupported(encoderConfig(WALKTHROUGH_VIDEO))) {
    if (inWorkers) {
      try {
        return await inWorkers();
      } catch (e) {
        if (!(e instanceof WorkersUnavailable)) throw e;
      }
    }
    try {
      return await encodeCanvasFrames(shotFrames(canvas, shots, scene, progress));
    } catch (e) {
      if (!(e instanceof EncoderFailure)) throw e;
    }
  }
  return recordCanvasFrames(shotFrames(canvas, shots, scene, progress), CANNOT_RECORD);
}

// Workers paint and encode where the web view has them and an offscreen
// canvas, unless the page asks for the main thread.
function workersWanted(): boolean {
  if (typeof Worker === 'undefined' || typeof OffscreenCanvas === 'undefined') return false;
  try {
    return localStorage.getItem(WALKTHROUGH_PATH_KEY) !== 'main-thread';
  } catch {
    return true; // storage that cannot be read asks for nothing
  }
}

const startWalkthroughWorker = () =>
  new Worker(new URL('./walkthroughWorker.ts', import.meta.url), { type: 'module', name: 'walkthrough' });

// The brand mark the documents embed, fetched once with the document fonts.
async function loadMark(): Promise<ImageBitmap> {
  const { markPng } = await loadDeliverableFonts();
  return createImageBitmap(new Blob([markPng as Uint8Array<ArrayBuffer>], { type: 'image/png' }));
}

async function waitForFonts() {
  try {
    // The card titles' weight too, so that no card is painted in a fallback
    // face while its font is still on the way.
    await Promise.all(
      ['500 26px "Newsreader"', '400 34px "Newsreader"', '400 16px "Geist Sans"'].map((font) => document.fonts.load(font)),
    );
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
  let images: PageImages | undefined;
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
    images = pageImages(doc, shots, pages, (message) => progress(shown.done, shown.total, message));
    const texts: FrameTexts = { PRODUCT_NAME: v.PRODUCT_NAME, POWERED_BY: v.POWERED_BY };
    const shared = images;
    const inWorkers = workersWanted()
      ? () =>
          encodeInWorkers({
            shots,
            texts,
            mark,
            fonts: pageFontSources(FRAME_WEB_FONTS),
            images: shared,
            progress: (done, total) => report(done, total, percent(done, total)),
            startWorker: startWalkthroughWorker,
            cores: navigator.hardwareConcurrency,
          })
      : undefined;
    return await encodeShots(canvas, shots, pageScene(canvas, shots, images, mark, texts), report, inWorkers);
  } finally {
    images?.releaseAll();
    mark.close();
    await loading.destroy();
  }
}

// Test page: records walkthroughs on the main thread as the run does, with the
// page's own web fonts, and hands the bytes back as base64.
import '@fontsource/newsreader/500.css';
// Declared in a style sheet, as the page declares its fonts: the workers
// that paint frames load the faces they find there.
import './fonts.css';

import type { TakeoffResult } from '../../../engine/records';
import { encodeShots, recordWalkthrough, type ShotScene } from '../../../runs/walkthroughRecorder';
import { WALKTHROUGH_PATH_KEY } from '../../../runs/walkthroughTexts';
import type { WalkthroughShot } from '../../../runs/walkthroughStoryboard';

function base64(bytes: Uint8Array): string {
  let text = '';
  for (let i = 0; i < bytes.length; i += 0x8000) text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(text);
}

export interface Recorded {
  video?: string; // base64
  error?: string;
  progress: string[];
  seconds: number;
  workers: number; // walkthrough workers started
  pageEncoders: number; // video encoders made on the page's main thread
}

export type RecordingPath = 'workers' | 'main-thread';

// Counts what the recorder starts, to tell which path made the video.
const started = { workers: 0, pageEncoders: 0 };
{
  const RealWorker = Worker;
  window.Worker = class extends RealWorker {
    constructor(url: string | URL, options?: WorkerOptions) {
      super(url, options);
      if (options?.name === 'walkthrough') started.workers++;
    }
  };
}
function countPageEncoders() {
  const RealEncoder = window.VideoEncoder;
  if (!RealEncoder) return;
  window.VideoEncoder = class extends RealEncoder {
    constructor(init: VideoEncoderInit) {
      super(init);
      started.pageEncoders++;
    }
  };
}

async function record(overlayUrl: string, result: TakeoffResult, indexCount: number, path: RecordingPath): Promise<Recorded> {
  localStorage.setItem(WALKTHROUGH_PATH_KEY, path);
  const progress: string[] = [];
  const t0 = performance.now();
  const done = (rest: { video?: string; error?: string }): Recorded => ({
    ...rest,
    progress,
    seconds: (performance.now() - t0) / 1000,
    ...started,
  });
  try {
    const overlay = new Uint8Array(await (await fetch(overlayUrl)).arrayBuffer());
    const video = await recordWalkthrough(overlay, result, indexCount, (d, total, message) =>
      progress.push(`${d}/${total} ${message}`),
    );
    return done({ video: base64(video) });
  } catch (e) {
    return done({ error: e instanceof Error ? e.message : String(e) });
  }
}

export type Breakage = 'encoder-error' | 'no-encoder' | 'nothing-records' | 'none';

// Replaces the web view's recording interfaces as a broken or older web view
// would have them.
function breakRecording(how: Breakage) {
  if (how === 'encoder-error') {
    const Real = VideoEncoder;
    class FailingEncoder extends Real {
      private frames = 0;
      private readonly fail: (e: DOMException) => void;
      constructor(init: VideoEncoderInit) {
        super(init);
        this.fail = init.error;
      }
      override encode(frame: VideoFrame, options?: VideoEncoderEncodeOptions) {
        super.encode(frame, options);
        if (++this.frames === 20) this.fail(new DOMException('Encoding failed.', 'EncodingError'));
      }
    }
    window.VideoEncoder = FailingEncoder;
  } else if (how === 'no-encoder' || how === 'nothing-records') {
    (window as { VideoEncoder?: unknown }).VideoEncoder = undefined;
  }
  if (how === 'nothing-records') MediaRecorder.isTypeSupported = () => false;
}

// A short storyboard painted in flat colours; preparing each shot takes
// prepareMs, as rendering pages would.
async function recordShort(how: Breakage, prepareMs: number): Promise<Recorded> {
  breakRecording(how);
  const canvas = document.createElement('canvas');
  canvas.width = 1280;
  canvas.height = 720;
  const ctx = canvas.getContext('2d')!;
  const box = { x: 0, y: 0, w: 100, h: 100 };
  const colors = ['#B3261E', '#1F4D8C', '#B08D3F'];
  const shots: WalkthroughShot[] = colors.map(() => ({
    kind: 'page',
    dur: 1,
    page: 0,
    from: box,
    to: box,
    caption: '',
    sub: '',
    accent: '#000000',
  }));
  const scene: ShotScene = {
    prepare: () => new Promise((resolve) => setTimeout(resolve, prepareMs)),
    paint(i, t) {
      ctx.fillStyle = colors[i];
      ctx.fillRect(0, 0, 1280, 720);
      ctx.fillStyle = '#FFFFFF';
      ctx.fillRect(100 + 1000 * t, 300, 80, 80);
    },
  };
  const progress: string[] = [];
  const t0 = performance.now();
  const seconds = () => (performance.now() - t0) / 1000;
  try {
    const video = await encodeShots(canvas, shots, scene, (d, t, m) => progress.push(`${d}/${t} ${m}`));
    return { video: base64(video), progress, seconds: seconds(), ...started };
  } catch (e) {
    return { error: e instanceof Error ? e.message : String(e), progress, seconds: seconds(), ...started };
  }
}

declare global {
  interface Window {
    record: typeof record;
    recordShort: typeof recordShort;
  }
}
countPageEncoders();
window.record = record;
window.recordShort = recordShort;

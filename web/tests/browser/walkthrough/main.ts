// Test page: records walkthroughs on the main thread as the run does, with the
// page's own web fonts, and hands the bytes back as base64.
import '@fontsource/newsreader/500.css';
// The package exports no font files, so the test page takes it by path.
import geistRegular from '../../../node_modules/geist/dist/fonts/geist-sans/Geist-Regular.woff2?url';

import type { TakeoffResult } from '../../../engine/records';
import { encodeShots, recordWalkthrough, type ShotScene } from '../../../runs/walkthroughRecorder';
import type { WalkthroughShot } from '../../../runs/walkthroughStoryboard';

document.fonts.add(new FontFace('Geist Sans', `url(${geistRegular})`, { weight: '400' }));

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
}

async function record(overlayUrl: string, result: TakeoffResult, indexCount: number): Promise<Recorded> {
  const progress: string[] = [];
  const started = performance.now();
  try {
    const overlay = new Uint8Array(await (await fetch(overlayUrl)).arrayBuffer());
    const video = await recordWalkthrough(overlay, result, indexCount, (done, total, message) =>
      progress.push(`${done}/${total} ${message}`),
    );
    return { video: base64(video), progress, seconds: (performance.now() - started) / 1000 };
  } catch (e) {
    return { error: e instanceof Error ? e.message : String(e), progress, seconds: (performance.now() - started) / 1000 };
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
    kind: 'page', dur: 1, page: 0, from: box, to: box, caption: '', sub: '', accent: '#000000',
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
  const started = performance.now();
  try {
    const video = await encodeShots(canvas, shots, scene, (d, t, m) => progress.push(`${d}/${t} ${m}`));
    return { video: base64(video), progress, seconds: (performance.now() - started) / 1000 };
  } catch (e) {
    return { error: e instanceof Error ? e.message : String(e), progress, seconds: (performance.now() - started) / 1000 };
  }
}

declare global {
  interface Window {
    record: typeof record;
    recordShort: typeof recordShort;
  }
}
window.record = record;
window.recordShort = recordShort;

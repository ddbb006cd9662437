// A video painted frame by frame on one canvas of the page's main thread and
// encoded there: the program's one encoder path for frames that only the
// main thread can paint (the 3D walk's scene), and the walkthrough's where
// its workers cannot run.
//
// Contract: `paint(g)` draws frame g (0 to count − 1) on the canvas before it
// is encoded; every `progressEvery` frames `progress(g, count)` is called
// and the page's event loop runs once. Rejects with an EncoderFailure when
// the encoder fails, and with the painter's own error when painting fails.
import { ENCODER_CONFIG, openFrameEncoder, type ChunkRecord, type DecoderSetup } from './videoEncoder';
import { openMp4Muxer } from './videoMuxer';

export interface CanvasFrames {
  count: number;
  paint(g: number): void | Promise<void>;
}

export const CANVAS_VIDEO = {
  progressEvery: 30, // frames between progress reports and yields to the page
} as const;

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

export async function encodeCanvasFrames(
  canvas: HTMLCanvasElement | OffscreenCanvas,
  frames: CanvasFrames,
  progress: (done: number, total: number) => void,
  config: VideoEncoderConfig = ENCODER_CONFIG,
): Promise<Uint8Array> {
  const muxer = await openMp4Muxer(config.framerate ?? 30);
  // Chunks go to the muxer one after another, in the encoder's order.
  let muxing = Promise.resolve();
  let muxFailure: unknown;
  const encoder = openFrameEncoder((chunk: ChunkRecord, setup: DecoderSetup | undefined) => {
    muxing = muxing.then(() => muxer.add(chunk, setup)).catch((e: unknown) => void (muxFailure ??= e));
  }, config);
  try {
    for (let g = 0; g < frames.count; g++) {
      await frames.paint(g);
      await encoder.encode(canvas, g);
      if (muxFailure) throw muxFailure;
      if (g % CANVAS_VIDEO.progressEvery === 0) {
        progress(g, frames.count);
        await sleep(0);
      }
    }
    await encoder.flush();
    await muxing;
    if (muxFailure) throw muxFailure;
    return await muxer.finish();
  } catch (e) {
    await muxer.cancel();
    throw e;
  } finally {
    encoder.close();
  }
}

// Frames drawn on a canvas into an H.264 MP4: with the web view's WebCodecs
// encoder (videoEncoder.ts) and the MP4 muxer in memory (videoMuxer.ts), as
// fast as the encoder goes with back-pressure on its queue; or, where that
// encoder is missing, with the stream recorder in real time. The program's
// one place for both paths: the walkthrough and the walk's cuts use it.
import { encoderConfig, encoderSupported, openFrameEncoder, type VideoSpec } from './videoEncoder';
import { openMp4Muxer } from './videoMuxer';

export interface CanvasVideoSpec extends VideoSpec {
  frames: number;
  progressEvery: number; // frames between progress calls and yields to the page
}

export interface CanvasVideoJob {
  spec: CanvasVideoSpec;
  canvas: HTMLCanvasElement;
  // Work that frame f needs first (pages rendered into images, say): answers
  // a promise when there is any, undefined when not. The stream recorder
  // pauses while it runs, so the video shows no stall. Optional.
  prepare?(frame: number): Promise<void> | undefined;
  // Sets frame f's drawing going where it runs apart from the page (a 3D
  // render, which the GPU process carries out); draw(f) then completes the
  // frame on the canvas. The encoder path starts frame f + 1 before it hands
  // frame f to the encoder, so the two overlap. Optional: without it draw(f)
  // does all of the frame.
  start?(frame: number): void;
  draw(frame: number): void;
  progress(frame: number): void;
  signal?: AbortSignal;
}

// Frames that take long to draw (software rendering) would hold the page for
// seconds between the regular yields: it also gets a turn once this long has
// passed since its last one.
const YIELD_AFTER_MS = 100;
export const RECORDER = { types: ['video/mp4;codecs=avc1', 'video/mp4'], sliceMs: 1000 } as const;

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

// A zero-delay turn for the page. Chained timers are held back 4 ms each
// once they nest (as a timer set from a timer's callback does, every frame
// here); a message is not.
function breathe(): Promise<void> {
  if (typeof MessageChannel === 'undefined') return sleep(0);
  return new Promise((resolve) => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve();
    };
    channel.port2.postMessage(null);
  });
}

export function abortError(): DOMException {
  return new DOMException('The recording was stopped.', 'AbortError');
}

export const isAbort = (e: unknown) => e instanceof DOMException && e.name === 'AbortError';

export function recorderType(): string | undefined {
  if (typeof MediaRecorder === 'undefined') return undefined;
  return RECORDER.types.find((t) => MediaRecorder.isTypeSupported(t));
}

// Encodes job.spec.frames frames; rejects with the encoder's or the muxer's
// EncoderFailure, the job's own error, or an AbortError once the signal
// fires. The encoder is closed and the muxer let go however it ends.
export async function encodeCanvasFrames(job: CanvasVideoJob): Promise<Uint8Array> {
  const { spec, canvas, signal } = job;
  const muxer = await openMp4Muxer(spec.fps);
  // Chunks go to the muxer one after another, in the encoder's order.
  let muxing = Promise.resolve();
  let muxFailure: unknown;
  let encoder: ReturnType<typeof openFrameEncoder> | undefined;
  try {
    encoder = openFrameEncoder((chunk, setup) => {
      muxing = muxing.then(() => muxer.add(chunk, setup)).catch((e: unknown) => void (muxFailure ??= e));
    }, spec);
    let yielded = performance.now();
    await job.prepare?.(0);
    job.start?.(0);
    for (let f = 0; f < spec.frames; f++) {
      if (signal?.aborted) throw abortError();
      job.draw(f);
      if (f + 1 < spec.frames) {
        await job.prepare?.(f + 1);
        job.start?.(f + 1);
      }
      await encoder.encode(canvas, f);
      if (muxFailure) throw muxFailure;
      if (f % spec.progressEvery === 0) job.progress(f);
      if (f % spec.progressEvery === 0 || performance.now() - yielded > YIELD_AFTER_MS) {
        await breathe();
        yielded = performance.now();
      }
    }
    if (signal?.aborted) throw abortError();
    await encoder.flush();
    await muxing;
    if (muxFailure) throw muxFailure;
    return await muxer.finish();
  } catch (e) {
    await muxer.cancel();
    throw e;
  } finally {
    encoder?.close();
  }
}

// Records the frames in real time with the stream recorder: frame f is drawn,
// then the recorder waits until (f + 1) frame times after its start, and at
// least for one turn of the page. Rejects with `cannotRecord` when the web
// view has no usable recorder or the recording holds nothing.
export async function recordCanvasFrames(job: CanvasVideoJob, cannotRecord: string): Promise<Uint8Array> {
  const { spec, canvas, signal } = job;
  const mimeType = recorderType();
  if (!mimeType || typeof canvas.captureStream !== 'function') throw new Error(cannotRecord);
  const stream = canvas.captureStream(spec.fps);
  const recorder = new MediaRecorder(stream, { mimeType, videoBitsPerSecond: spec.bitrate });
  const pieces: Blob[] = [];
  recorder.ondataavailable = (e) => {
    if (e.data.size > 0) pieces.push(e.data);
  };
  const stopped = new Promise<void>((resolve) => (recorder.onstop = () => resolve()));
  const draw = (f: number) => {
    job.start?.(f);
    job.draw(f);
  };
  try {
    await job.prepare?.(0);
    draw(0);
    recorder.start(RECORDER.sliceMs);
    let origin = performance.now();
    for (let f = 0; f < spec.frames; f++) {
      if (signal?.aborted) throw abortError();
      if (f > 0) {
        const work = job.prepare?.(f);
        if (work) {
          // The clock stops with the recorder.
          const held = performance.now();
          recorder.pause();
          await work;
          recorder.resume();
          origin += performance.now() - held;
        }
        draw(f);
      }
      // Behind time (frames drawn slower than real time) the page still gets
      // a turn after every frame: the captured stream takes the canvas's
      // picture only then, and the page would hang for the whole video.
      const wait = origin + ((f + 1) * 1000) / spec.fps - performance.now();
      await sleep(Math.max(0, wait));
      if (f % spec.progressEvery === 0) job.progress(f);
    }
  } finally {
    if (recorder.state !== 'inactive') recorder.stop();
    await stopped;
    for (const track of stream.getTracks()) track.stop();
  }
  const bytes = new Uint8Array(await new Blob(pieces, { type: mimeType }).arrayBuffer());
  if (!bytes.length) throw new Error(cannotRecord); // an empty video is no success
  return bytes;
}

// The encoder where the web view has one that takes the configuration,
// otherwise the stream recorder.
export async function canvasVideo(job: CanvasVideoJob, cannotRecord: string): Promise<Uint8Array> {
  if (await encoderSupported(encoderConfig(job.spec))) return encodeCanvasFrames(job);
  return recordCanvasFrames(job, cannotRecord);
}

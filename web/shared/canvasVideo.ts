// Frames drawn on a canvas into an H.264 MP4: with the web view's WebCodecs
// encoder and the MP4 muxer in memory (index in front), as fast as the
// encoder goes with back-pressure on its queue; or, where that encoder is
// missing, with the stream recorder in real time. One place for both paths,
// so the recorders that use it change together.
import { BufferTarget, EncodedPacket, EncodedVideoPacketSource, Mp4OutputFormat, Output } from 'mediabunny';

export interface CanvasVideoSpec {
  width: number;
  height: number;
  fps: number;
  bitrate: number;
  frames: number;
  keyFrameEvery: number;
  progressEvery: number; // frames between progress calls and yields to the page
}

export interface CanvasVideoJob {
  spec: CanvasVideoSpec;
  canvas: HTMLCanvasElement;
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

export const VIDEO_CODEC = 'avc1.4d0028'; // H.264 Main profile, level 4.0

const QUEUE = { maxFrames: 8, pollMs: 4 } as const;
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

export function encoderConfig(spec: CanvasVideoSpec): VideoEncoderConfig {
  return {
    codec: VIDEO_CODEC,
    width: spec.width,
    height: spec.height,
    bitrate: spec.bitrate,
    framerate: spec.fps,
    avc: { format: 'avc' }, // length-prefixed chunks and the encoder's own avcC
  };
}

export function abortError(): DOMException {
  return new DOMException('The recording was stopped.', 'AbortError');
}

export const isAbort = (e: unknown) => e instanceof DOMException && e.name === 'AbortError';

// Whether the web view's encoder takes the configuration; an error while
// asking counts as no. WebKitGTK starts its media framework with the page's
// first media call and its web process aborts when that call is the
// encoder's question: the stream recorder is asked first, which starts the
// framework cleanly.
export async function canEncode(config: VideoEncoderConfig): Promise<boolean> {
  try {
    if (typeof MediaRecorder !== 'undefined') MediaRecorder.isTypeSupported(RECORDER.types[0]);
  } catch {
    // asked only to start the framework
  }
  if (typeof VideoEncoder === 'undefined' || typeof VideoFrame === 'undefined') return false;
  try {
    return (await VideoEncoder.isConfigSupported(config)).supported === true;
  } catch {
    return false;
  }
}

export function recorderType(): string | undefined {
  if (typeof MediaRecorder === 'undefined') return undefined;
  return RECORDER.types.find((t) => MediaRecorder.isTypeSupported(t));
}

// Encodes job.spec.frames frames; rejects with the encoder's, the muxer's or
// the drawing's error, or an AbortError once the signal fires. The encoder
// is closed and the muxer let go however it ends.
export async function encodeCanvasFrames(job: CanvasVideoJob): Promise<Uint8Array> {
  const { spec, canvas, signal } = job;
  const output = new Output({ format: new Mp4OutputFormat({ fastStart: 'in-memory' }), target: new BufferTarget() });
  const source = new EncodedVideoPacketSource('avc');
  output.addVideoTrack(source, { frameRate: spec.fps });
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
      failure ??= new Error(e.message);
    },
  });
  try {
    encoder.configure(encoderConfig(spec));
    let yielded = performance.now();
    job.start?.(0);
    for (let f = 0; f < spec.frames; f++) {
      if (signal?.aborted) throw abortError();
      job.draw(f);
      if (f + 1 < spec.frames) job.start?.(f + 1);
      const frame = new VideoFrame(canvas, {
        timestamp: Math.round((f * 1_000_000) / spec.fps),
        duration: Math.round(1_000_000 / spec.fps),
      });
      try {
        encoder.encode(frame, { keyFrame: f % spec.keyFrameEvery === 0 });
      } finally {
        frame.close();
      }
      while (encoder.encodeQueueSize > QUEUE.maxFrames && !failure && !signal?.aborted) {
        await sleep(QUEUE.pollMs);
        yielded = performance.now();
      }
      if (failure) throw failure;
      if (f % spec.progressEvery === 0) job.progress(f);
      if (f % spec.progressEvery === 0 || performance.now() - yielded > YIELD_AFTER_MS) {
        await breathe();
        yielded = performance.now();
      }
    }
    if (signal?.aborted) throw abortError();
    await encoder.flush();
    await muxing;
    if (failure) throw failure;
    await output.finalize();
    const bytes = output.target.buffer;
    if (!bytes?.byteLength) throw new Error('The encoder gave no video.');
    return new Uint8Array(bytes);
  } catch (e) {
    if (output.state !== 'finalized') await output.cancel().catch(() => {});
    throw e;
  } finally {
    if (encoder.state !== 'closed') encoder.close();
  }
}

// Records the frames in real time with the stream recorder: frame f is drawn,
// then the recorder waits until (f + 1) frame times after its start, and at
// least for one turn of the page. Rejects with `cannotRecord` when the web
// view has no usable recorder.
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
    draw(0);
    recorder.start(RECORDER.sliceMs);
    const origin = performance.now();
    for (let f = 0; f < spec.frames; f++) {
      if (signal?.aborted) throw abortError();
      if (f > 0) draw(f);
      // Behind time (frames drawn slower than real time) the page still gets
      // a turn after every frame: the captured stream takes the canvas's
      // picture only then, and the page would hang for the whole cut.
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
  if (!bytes.length) throw new Error(cannotRecord);
  return bytes;
}

// The encoder where the web view has one that takes the configuration,
// otherwise the stream recorder.
export async function canvasVideo(job: CanvasVideoJob, cannotRecord: string): Promise<Uint8Array> {
  if (await canEncode(encoderConfig(job.spec))) return encodeCanvasFrames(job);
  return recordCanvasFrames(job, cannotRecord);
}

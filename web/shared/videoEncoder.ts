// The H.264 encoder of the program's videos, the same on the page's main
// thread and in a worker: frames from a canvas go in with their frame number,
// encoded chunks come out as plain records that can be posted between
// threads and muxed in frame order (videoMuxer.ts).
//
// Contract: frame g gets timestamp round(g × 1,000,000 / fps) µs and one
// frame's duration; it is a key frame when g is a multiple of the spec's
// `keyFrameEvery`, so that any run of frames starting on such a frame decodes
// on its own. `encode` waits while more than `maxQueue` frames are queued, and
// throws the encoder's reported error as an EncoderFailure.

export const VIDEO_CODEC = 'avc1.4d0028'; // H.264 Main profile, level 4.0

/** What a video is made as: its size, rate, bitrate and key-frame spacing. */
export interface VideoSpec {
  width: number;
  height: number;
  fps: number;
  bitrate: number;
  keyFrameEvery: number;
}

export function encoderConfig(spec: VideoSpec): VideoEncoderConfig {
  return {
    codec: VIDEO_CODEC,
    width: spec.width,
    height: spec.height,
    bitrate: spec.bitrate,
    framerate: spec.fps,
    avc: { format: 'avc' }, // length-prefixed chunks and the encoder's own avcC
  };
}

export const ENCODING = {
  maxQueue: 8, // frames waiting in the encoder before painting pauses
  queuePollMs: 4,
} as const;

// An error the video encoder reported (or a stream it cannot give); callers
// fall back to a slower way of making the video.
export class EncoderFailure extends Error {}

// One encoded chunk as data: timestamps in microseconds.
export interface ChunkRecord {
  key: boolean;
  timestamp: number;
  duration: number;
  data: Uint8Array<ArrayBuffer>;
}

// What a decoder needs to read the chunks; equal for every encoder made with
// the same configuration on the same web view.
export interface DecoderSetup {
  codec: string;
  codedWidth?: number;
  codedHeight?: number;
  description?: Uint8Array<ArrayBuffer>;
}

export type ChunkSink = (chunk: ChunkRecord, setup: DecoderSetup | undefined) => void;

export interface FrameEncoder {
  encode(source: CanvasImageSource, g: number): Promise<void>;
  // Waits for every chunk of the frames given so far.
  flush(): Promise<void>;
  close(): void;
}

const sleep = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

function bytesOf(source: AllowSharedBufferSource | undefined): Uint8Array<ArrayBuffer> | undefined {
  if (!source) return undefined;
  const view = ArrayBuffer.isView(source)
    ? new Uint8Array(source.buffer, source.byteOffset, source.byteLength)
    : new Uint8Array(source);
  return new Uint8Array(view); // a copy the caller owns and may transfer
}

function setupOf(meta: EncodedVideoChunkMetadata | undefined): DecoderSetup | undefined {
  const c = meta?.decoderConfig;
  if (!c) return undefined;
  return { codec: c.codec, codedWidth: c.codedWidth, codedHeight: c.codedHeight, description: bytesOf(c.description) };
}

const asFailure = (e: unknown) =>
  e instanceof EncoderFailure ? e : new EncoderFailure(e instanceof Error ? e.message : String(e));

// Whether this thread's encoder takes the configuration; an error while
// asking counts as no. On the main thread ask `encoderSupported` instead.
export async function encoderAvailableHere(config: VideoEncoderConfig): Promise<boolean> {
  if (typeof VideoEncoder === 'undefined' || typeof VideoFrame === 'undefined') return false;
  try {
    return (await VideoEncoder.isConfigSupported(config)).supported === true;
  } catch {
    return false;
  }
}

// The main thread's question. WebKitGTK (2.50) starts its media framework
// with the page's first media call, and when that call is the encoder's
// question its web process aborts in the framework's start-up: the page goes
// blank and the run never ends. A question to the stream recorder first
// starts the framework cleanly.
export async function encoderSupported(config: VideoEncoderConfig): Promise<boolean> {
  if (typeof VideoEncoder === 'undefined' || typeof VideoFrame === 'undefined') return false;
  try {
    if (typeof MediaRecorder !== 'undefined') MediaRecorder.isTypeSupported('video/mp4;codecs=avc1');
  } catch {
    // asked only to start the framework; the answer is not needed here
  }
  return encoderAvailableHere(config);
}

export function openFrameEncoder(sink: ChunkSink, spec: VideoSpec): FrameEncoder {
  const { fps } = spec;
  let failure: EncoderFailure | undefined;
  const encoder = new VideoEncoder({
    output: (chunk, meta) => {
      const data = new Uint8Array(chunk.byteLength);
      chunk.copyTo(data);
      const record = { key: chunk.type === 'key', timestamp: chunk.timestamp, duration: chunk.duration ?? 0, data };
      try {
        sink(record, setupOf(meta));
      } catch (e) {
        failure ??= asFailure(e);
      }
    },
    error: (e) => {
      failure ??= new EncoderFailure(e.message);
    },
  });
  // A broken encoder also throws from configure, encode or flush (as a
  // DOMException): all of it is the encoder's failure.
  const guarded = async <T>(step: () => T | Promise<T>): Promise<T> => {
    if (failure) throw failure;
    try {
      return await step();
    } catch (e) {
      throw failure ?? asFailure(e);
    }
  };
  try {
    encoder.configure(encoderConfig(spec));
  } catch (e) {
    encoder.close();
    throw asFailure(e);
  }
  return {
    encode: (source, g) =>
      guarded(async () => {
        const frame = new VideoFrame(source, {
          timestamp: Math.round((g * 1_000_000) / fps),
          duration: Math.round(1_000_000 / fps),
        });
        try {
          encoder.encode(frame, { keyFrame: g % spec.keyFrameEvery === 0 });
        } finally {
          frame.close();
        }
        while (encoder.encodeQueueSize > ENCODING.maxQueue && !failure) await sleep(ENCODING.queuePollMs);
        if (failure) throw failure;
      }),
    flush: () =>
      guarded(async () => {
        await encoder.flush();
        if (failure) throw failure;
      }),
    close: () => {
      if (encoder.state !== 'closed') encoder.close();
    },
  };
}

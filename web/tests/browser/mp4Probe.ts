// What ffprobe and ffmpeg read in a saved MP4: its video stream, its key
// frames, the order of its top-level boxes and whether it decodes cleanly.
import { execFileSync, spawnSync } from 'node:child_process';
import { readFileSync } from 'node:fs';

export interface StreamProbe {
  codec: string;
  profile: string;
  width: number;
  height: number;
  rate: string;
  duration: number; // seconds, from the container
  frames: number;
  keyFrames: number[];
}

export interface Probe extends StreamProbe {
  boxes: string[];
  decodeErrors: string;
}

// The types of the file's top-level boxes, in order.
export function topLevelBoxes(bytes: Buffer): string[] {
  const types: string[] = [];
  for (let at = 0; at + 8 <= bytes.length;) {
    let size = bytes.readUInt32BE(at);
    types.push(bytes.toString('latin1', at + 4, at + 8));
    if (size === 1) size = Number(bytes.readBigUInt64BE(at + 8));
    if (size < 8) break;
    at += size;
  }
  return types;
}

// The video stream as ffprobe reads it: codec, size, rate, frames and key frames.
export function probeStream(file: string): StreamProbe {
  const json = execFileSync(
    'ffprobe',
    [
      '-v',
      'error',
      '-select_streams',
      'v',
      '-show_entries',
      'stream=codec_name,profile,width,height,r_frame_rate',
      '-show_entries',
      'format=duration',
      '-of',
      'json',
      file,
    ],
    { encoding: 'utf8' },
  );
  const { streams, format } = JSON.parse(json) as {
    streams: { codec_name: string; profile: string; width: number; height: number; r_frame_rate: string }[];
    format: { duration: string };
  };
  const flags = execFileSync(
    'ffprobe',
    ['-v', 'error', '-select_streams', 'v', '-show_entries', 'packet=flags', '-of', 'csv=p=0', file],
    { encoding: 'utf8' },
  )
    .trim()
    .split('\n');
  const s = streams[0];
  return {
    codec: s.codec_name,
    profile: s.profile,
    width: s.width,
    height: s.height,
    rate: s.r_frame_rate,
    duration: Number(format.duration),
    frames: flags.length,
    keyFrames: flags.flatMap((f, i) => (f.startsWith('K') ? [i] : [])),
  };
}

/** The stream, the order of the index and the media, and what a full decode says. */
export function probeMp4(file: string): Probe {
  const decode = spawnSync('ffmpeg', ['-v', 'error', '-i', file, '-f', 'rawvideo', '-pix_fmt', 'rgb24', '-y', '/dev/null'], {
    encoding: 'utf8',
  });
  return {
    ...probeStream(file),
    boxes: topLevelBoxes(readFileSync(file)).filter((t) => t === 'moov' || t === 'mdat'),
    decodeErrors: decode.status === 0 ? decode.stderr : `exit ${decode.status}: ${decode.stderr}`,
  };
}

// One H.264 track muxed into an MP4 in memory with its index in front, from
// chunk records in frame order, whichever encoder made them.
//
// Contract: `add` takes the chunks in decode order (for these encoders, frame
// order); the first chunk must come with its decoder setup. Chunks from
// several encoders share the file's one decoder setup, so a setup that
// differs from the first is refused with an EncoderFailure: the caller then
// makes the video another way. `finish` answers the file's bytes.
import { BufferTarget, EncodedPacket, EncodedVideoPacketSource, Mp4OutputFormat, Output } from 'mediabunny';

import { EncoderFailure, type ChunkRecord, type DecoderSetup } from './videoEncoder';

export interface Mp4Muxer {
  add(chunk: ChunkRecord, setup?: DecoderSetup): Promise<void>;
  finish(): Promise<Uint8Array>;
  cancel(): Promise<void>;
}

const sameBytes = (a?: Uint8Array, b?: Uint8Array) =>
  a === b || (!!a && !!b && a.length === b.length && a.every((x, i) => x === b[i]));

export function sameSetup(a: DecoderSetup, b: DecoderSetup): boolean {
  return (
    a.codec === b.codec &&
    a.codedWidth === b.codedWidth &&
    a.codedHeight === b.codedHeight &&
    sameBytes(a.description, b.description)
  );
}

export async function openMp4Muxer(frameRate: number): Promise<Mp4Muxer> {
  const output = new Output({ format: new Mp4OutputFormat({ fastStart: 'in-memory' }), target: new BufferTarget() });
  const source = new EncodedVideoPacketSource('avc');
  output.addVideoTrack(source, { frameRate });
  await output.start();
  let setup: DecoderSetup | undefined;
  return {
    async add(chunk, next) {
      if (next && setup && !sameSetup(setup, next)) {
        throw new EncoderFailure('The video encoders gave different decoder configurations.');
      }
      let meta: EncodedVideoChunkMetadata | undefined;
      if (!setup) {
        if (!next) throw new EncoderFailure('The first video chunk came without its decoder configuration.');
        setup = next;
        meta = { decoderConfig: { ...next } };
      }
      const packet = new EncodedPacket(chunk.data, chunk.key ? 'key' : 'delta', chunk.timestamp / 1e6, chunk.duration / 1e6);
      await source.add(packet, meta);
    },
    async finish() {
      await output.finalize();
      const bytes = output.target.buffer;
      if (!bytes?.byteLength) throw new EncoderFailure('The encoder gave no video.');
      return new Uint8Array(bytes);
    },
    async cancel() {
      if (output.state !== 'finalized' && output.state !== 'canceled') await output.cancel().catch(() => {});
    },
  };
}

// The worker's message handler under Node.js, with the engine module and a
// real message channel: what reaches the page, what is transferred, and the
// failures on the JavaScript side.
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';

import { planSetPdf } from '../tests/browser/planSetPdf';
import { deliverableFontsFromDisk } from '../tests/deliverableFontsFromDisk';
import type { TakeoffReply } from './protocol';
import { handleTakeoffMessage, type PostReply } from './takeoffJob';
import createEngine, { type VarnoltEngine } from './wasm/varnolt-engine.mjs';

describe('handleTakeoffMessage', () => {
  let engine: VarnoltEngine;
  const loadEngine = () => Promise.resolve(engine);
  let channel: MessageChannel;

  beforeAll(async () => {
    engine = await createEngine();
  });
  afterEach(() => channel?.port1.close());

  // The engine's own reader's page count of a PDF.
  function pageCount(pdf: Uint8Array): number {
    const ptr = engine._malloc(pdf.length);
    engine.HEAPU8.set(pdf, ptr);
    try {
      return engine._varnolt_page_count(ptr, pdf.length);
    } finally {
      engine._free(ptr);
    }
  }

  // Posts through a real channel, as the worker does; notes for each reply
  // whether its overlay was left detached on the sending side.
  function channelPost() {
    channel = new MessageChannel();
    const sent: { reply: TakeoffReply; overlayLeft?: number }[] = [];
    const post: PostReply = (reply, transfer) => {
      channel.port1.postMessage(reply, transfer);
      sent.push(reply.type === 'done' ? { reply, overlayLeft: reply.overlay.byteLength } : { reply });
    };
    return { sent, post };
  }

  it('transfers the overlay with the done answer instead of copying it', async () => {
    const bytes = planSetPdf([{ number: 'C-1', title: 'SITE PLAN' }]);
    const { sent, post } = channelPost();
    const received = new Promise<TakeoffReply>((resolve) => {
      channel.port2.onmessage = (e: MessageEvent<TakeoffReply>) => {
        if (e.data.type !== 'progress') resolve(e.data);
      };
    });
    await handleTakeoffMessage({ file: new File([bytes], 'Site.pdf'), name: '' }, loadEngine, post, deliverableFontsFromDisk);

    const done = sent[sent.length - 1];
    expect(done.reply.type).toBe('done');
    expect(done.overlayLeft).toBe(0);
    const answer = await received;
    channel.port2.close();
    if (answer.type !== 'done') throw new Error(`expected done, got ${answer.type}`);
    expect(answer.overlay).toBeInstanceOf(Uint8Array);
    // The marked-up plan set: one index page in front of the sheet.
    expect(pageCount(answer.overlay)).toBe(answer.indexCount + 1);
    expect(answer.discrepancies).toMatch(/^# Discrepancies — Site Plan\n/);
    expect(answer.result.planSet).toEqual({ name: 'Site Plan', fileName: 'Site.pdf', bytes: bytes.length, pages: 1 });
  });

  it.each([undefined, null, 42, 'a plan set', {}, { name: 'Lot 7' }, { file: null }, { file: undefined }])(
    'neither answers nor loads the engine for %j',
    async (data) => {
      const post = vi.fn();
      const load = vi.fn(loadEngine);
      await handleTakeoffMessage(data, load, post);
      expect(post).not.toHaveBeenCalled();
      expect(load).not.toHaveBeenCalled();
    },
  );

  // A Blob whose content cannot be read, as when the file vanished from disk.
  class UnreadableFile extends File {
    override arrayBuffer(): Promise<ArrayBuffer> {
      return Promise.reject(new DOMException('The file could not be read.', 'NotReadableError'));
    }
  }

  it.each([
    {
      what: 'an engine that does not load',
      data: { file: new File(['%PDF-1.7'], 'a.pdf'), name: '' },
      load: () => Promise.reject(new Error('failed to load wasm binary file')),
      message: 'failed to load wasm binary file',
    },
    {
      what: 'a thrown text',
      data: { file: new File(['%PDF-1.7'], 'a.pdf'), name: '' },
      load: () => Promise.reject('no engine here'),
      message: 'no engine here',
    },
    {
      what: 'a file that cannot be read',
      data: { file: new UnreadableFile(['%PDF-1.7'], 'a.pdf'), name: '' },
      load: loadEngine,
      message: 'The file could not be read.',
    },
    {
      what: 'a file field that is not a file',
      data: { file: 'Plans.pdf', name: '' },
      load: loadEngine,
      message: 'The request holds no file to read.',
    },
  ])('answers $what with one error carrying its text', async ({ data, load, message }) => {
    const post = vi.fn<PostReply>();
    await handleTakeoffMessage(data, load, post);
    expect(post.mock.calls).toEqual([[{ type: 'error', message }, []]]);
  });

  it('answers with an error, and nothing after it, when posting the done answer fails', async () => {
    const bytes = planSetPdf([{ number: 'C-1', title: 'SITE PLAN' }]);
    const finals: TakeoffReply[] = [];
    const post: PostReply = (reply) => {
      if (reply.type === 'progress') return;
      finals.push(reply);
      if (reply.type === 'done') throw new Error('could not be cloned');
    };
    await handleTakeoffMessage({ file: new File([bytes], 'a.pdf'), name: '' }, loadEngine, post, deliverableFontsFromDisk);
    expect(finals.map((r) => r.type)).toEqual(['done', 'error']);
    expect(finals[1]).toEqual({ type: 'error', message: 'could not be cloned' });
  });

  it('answers a font that could not be fetched with its text after the reading, and nothing else', async () => {
    const bytes = planSetPdf([{ number: 'C-1', title: 'SITE PLAN' }]);
    const replies: TakeoffReply[] = [];
    const failing = () => Promise.reject(new Error('Could not load Geist-Regular-BhgZPHH5.ttf (the server answered 404).'));
    await handleTakeoffMessage({ file: new File([bytes], 'a.pdf'), name: '' }, loadEngine, (r) => replies.push(r), failing);
    const last = replies[replies.length - 1];
    expect(last).toEqual({ type: 'error', message: 'Could not load Geist-Regular-BhgZPHH5.ttf (the server answered 404).' });
    expect(replies.slice(0, -1).every((r) => r.type === 'progress')).toBe(true);
    expect(replies.some((r) => r.type === 'progress' && r.phase === 'done')).toBe(true);
    // The next run with the files at hand succeeds in the same engine.
    const next: TakeoffReply[] = [];
    await handleTakeoffMessage(
      { file: new File([bytes], 'a.pdf'), name: '' },
      loadEngine,
      (r) => next.push(r),
      deliverableFontsFromDisk,
    );
    expect(next[next.length - 1].type).toBe('done');
  });

  // An engine that answers with the given JSON messages, whatever the file.
  function scriptedEngine(messages: object[]): VarnoltEngine {
    const fake = {
      HEAPU8: new Uint8Array(1 << 16),
      _malloc: () => 8,
      _free: () => {},
      UTF8ToString: () => '',
      _varnolt_page_count: () => -1,
      _varnolt_last_error: () => 0,
      _varnolt_text_runs: () => 0,
      _varnolt_vocabulary: () => 0,
      _varnolt_format_location: () => 0,
      _varnolt_title_case: () => 0,
      _varnolt_format_en_us: () => 0,
      _varnolt_format_fixed1: () => 0,
      _varnolt_format_shortest: () => 0,
      _varnolt_discrepancies: () => 0,
      _varnolt_put_asset: () => {},
      _varnolt_summary: () => -1,
      _varnolt_summary_bytes: () => 0,
      _varnolt_summary_error: () => 0,
      _varnolt_takeoff: () => {
        for (const m of messages) fake.onTakeoffMessage?.(JSON.stringify(m), new Uint8Array([37, 80, 68, 70]));
      },
      onTakeoffMessage: undefined as VarnoltEngine['onTakeoffMessage'],
    };
    return fake;
  }

  it('hands the height grid of a site over as 32-bit floats', async () => {
    const site = { grid: { nx: 2, ny: 1, z: [10.5, 11.25] } };
    const done = { type: 'done', result: {}, discrepancies: '', site, indexCount: 1 };
    const post = vi.fn<PostReply>();
    await handleTakeoffMessage({ file: new File(['x'], 'a.pdf'), name: '' }, async () => scriptedEngine([done]), post);
    const reply = post.mock.calls[0][0];
    if (reply.type !== 'done' || !reply.site) throw new Error('expected done with a site');
    expect(reply.site.grid.z).toEqual(new Float32Array([10.5, 11.25]));
  });

  it.each([
    { what: 'no answer at all', messages: [], message: 'The engine stopped without an answer.' },
    {
      what: 'a message of an unknown type',
      messages: [{ type: 'note', message: 'hi' }],
      message: 'The engine sent a message of unknown type: {"type":"note","message":"hi"}',
    },
  ])('turns $what from the engine into an error', async ({ messages, message }) => {
    const post = vi.fn<PostReply>();
    await handleTakeoffMessage({ file: new File(['x'], 'a.pdf'), name: '' }, async () => scriptedEngine(messages), post);
    expect(post.mock.calls).toEqual([[{ type: 'error', message }, []]]);
  });
});
